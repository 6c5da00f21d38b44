/*
 * These tests run the built propfile binary through a shell, each in its own PRINTER_ROOT under
 * the temp folder. They check exit codes (0 done, 1 refused or failed, 2 usage), the printed lines
 * and the bytes left on disk. Some results are also read back with the framework's own
 * property-file functions, so the tool's writes and the library's reading are checked against each
 * other.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "framework/props/PropertyFile.h"
#include "platform/text/Conversions.h"

namespace {

struct ToolRun {
    int exitCode;
    std::string out;
};

class Propfile : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name go into the folder name so that concurrent runs and
        // successive tests never share a root.
        root_ =
            std::filesystem::temp_directory_path() / ("propfile-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(root_);
        // The child started by popen inherits this variable through the shell, so printer paths
        // given to the tool resolve under root_.
        setenv("PRINTER_ROOT", root_.c_str(), 1);
        file_ = (root_ / "p.txt").string();
    }
    void TearDown() override {
        unsetenv("PRINTER_ROOT");
        std::filesystem::remove_all(root_);
    }

    // Arguments are single-quoted for the shell; none of the tests' texts holds a quote.
    // A run that hangs is ended (exit code 124) rather than holding up the suite.
    static ToolRun propfile(const std::string& arguments) {
        const std::string command =
            std::string("timeout 60 " PRINTER_BINARY_DIR "/bin/propfile ") + arguments + " 2>/dev/null";
        ToolRun run{-1, {}};
        FILE* pipe = popen(command.c_str(), "r");
        if (pipe == nullptr) return run;
        char buffer[256];
        while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) run.out.append(buffer, n);
        const int status = pclose(pipe);
        // A child ended by a signal reports -1. If popen fails, exitCode stays -1 from its initial
        // value.
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return run;
    }
    std::string bytes() const {
        std::ifstream in(file_, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::filesystem::path root_;
    std::string file_;
};

}  // namespace

// Setting G:A a second time replaces its line in place rather than appending one. The value may
// hold "=", because only the first "=" after "|" ends the key part. So show prints two lines and
// the library reads "x=y" back for G:A.
TEST_F(Propfile, SetCreatesReplacesAndAppends) {
    EXPECT_EQ(propfile("set " + file_ + " G:A Group Alpha 1").exitCode, 0);
    EXPECT_EQ(propfile("set " + file_ + " G:B Group Beta 'two words'").exitCode, 0);
    EXPECT_EQ(propfile("set " + file_ + " G:A Group Alpha 'x=y'").exitCode, 0);
    EXPECT_EQ(propfile("verify " + file_).exitCode, 0);
    const ToolRun shown = propfile("show " + file_);
    EXPECT_EQ(shown.exitCode, 0);
    EXPECT_EQ(shown.out, "G:A|Group:Alpha=x=y\nG:B|Group:Beta=two words\n");

    PropertyFileMap map;
    ASSERT_TRUE(parsePropertyFile(bytes(), map));
    EXPECT_EQ(map["G:A"].value, "x=y");
}

// A backslash printer path maps under the root in lower case: \Store\Props.txt lands at
// root/store/props.txt, and /Store/props.txt then finds the same file.
TEST_F(Propfile, PrinterPathsMapBelowTheRoot) {
    EXPECT_EQ(propfile("set '\\Store\\Props.txt' G:A Group Alpha 1").exitCode, 0);
    EXPECT_TRUE(std::filesystem::exists(root_ / "store" / "props.txt"));
    EXPECT_EQ(propfile("verify /Store/props.txt").exitCode, 0);
}

TEST_F(Propfile, PathsOutsideTheRootAndFifosAreRefused) {
    std::filesystem::create_directories(root_ / "store");
    // escape.txt is removed before and after the checks, so a leftover from an earlier run can
    // neither fake nor hide a write outside the root.
    const std::filesystem::path escaped = root_.parent_path() / "escape.txt";
    std::filesystem::remove(escaped);
    for (const char* path : {"'\\Store\\..\\..\\escape.txt'", "/store/../../escape.txt", "'C:\\escape.txt'"}) {
        EXPECT_EQ(propfile(std::string("set ") + path + " G:A Group Alpha 1").exitCode, 1) << path;
        EXPECT_EQ(propfile(std::string("show ") + path).exitCode, 1) << path;
    }
    EXPECT_FALSE(std::filesystem::exists(escaped));
    std::filesystem::remove(escaped);

    // A FIFO is refused at once instead of waiting for a writer.
    ASSERT_EQ(::mkfifo((root_ / "store" / "fifo.txt").c_str(), 0600), 0);
    for (const char* command :
         {"show /Store/fifo.txt", "verify /Store/fifo.txt", "set /Store/fifo.txt G:A Group Alpha 1"})
        EXPECT_EQ(propfile(command).exitCode, 1) << command;
}

// Each kind of damage makes verify fail: a changed byte, a changed last byte, a too-short file or
// an empty file. set must then leave the bytes exactly as they were. A file whose check value
// matches but which holds a line without "=" still fails verify, while show prints it anyway.
TEST_F(Propfile, VerifyRefusesDamagedFiles) {
    ASSERT_EQ(propfile("set " + file_ + " G:A Group Alpha 1").exitCode, 0);
    const std::string good = bytes();
    struct Case {
        const char* what;
        std::string content;
    } cases[] = {
        {"one byte changed", std::string(good).replace(3, 1, "X")},
        {"check value changed", good.substr(0, good.size() - 1) + "\x01"},
        {"too short", "ab"},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        // Overwrites the whole file with this case's damaged content before each pair of runs.
        std::ofstream(file_, std::ios::binary) << c.content;
        EXPECT_EQ(propfile("verify " + file_).exitCode, 1) << c.what;
        // set leaves a damaged file alone
        EXPECT_EQ(propfile("set " + file_ + " G:B Group Beta 2").exitCode, 1) << c.what;
        EXPECT_EQ(bytes(), c.content) << c.what;
    }
    EXPECT_EQ(propfile("verify " + (root_ / "missing.txt").string()).exitCode, 1);
    EXPECT_EQ(propfile("show " + (root_ / "missing.txt").string()).exitCode, 1);

    ASSERT_TRUE(writePropertyFile(platform::text::toWide(file_), "G:A|Group:Alpha=1\nbroken\n"));
    EXPECT_EQ(propfile("verify " + file_).exitCode, 1);  // check value right, a line malformed
    EXPECT_EQ(propfile("show " + file_).out, "G:A|Group:Alpha=1\nbroken\n");
}

TEST_F(Propfile, SetRefusesTextsThatWouldNotReadBack) {
    // The refused texts are a line break in the value, "=" in a name, "|" in the key, a key
    // without ":" and a carriage return in the group. Each exits 1 before any file is created. An
    // unknown command or a wrong argument count exits 2.
    for (const char* arguments : {"G:A Group Alpha 'a\nb'", "G:A Group 'Al=pha' 1", "'G|A' Group Alpha 1",
                                  "NOCOLON Group Alpha 1", "G:A 'Gr\roup' Alpha 1"}) {
        EXPECT_EQ(propfile("set " + file_ + " " + arguments).exitCode, 1) << arguments;
    }
    EXPECT_FALSE(std::filesystem::exists(file_));
    EXPECT_EQ(propfile("frobnicate " + file_).exitCode, 2);
    EXPECT_EQ(propfile("set " + file_ + " G:A").exitCode, 2);
}

// A file that verify passes still passes after a set, whatever ends its lines; the piece that no
// line feed ends was never a value and does not become one.
TEST_F(Propfile, SetKeepsAFileThatVerifiesVerifying) {
    // The tails are nothing, unterminated junk, an unterminated new key, and an unterminated line
    // for the very key being set. Each time set drops the tail and appends G:C|g:n=3, so show
    // prints exactly three lines.
    for (const char* tail : {"", "junk", "G:D|g:d=4", "G:C|g:c=1"}) {
        SCOPED_TRACE(std::string("last piece ") + tail);
        ASSERT_TRUE(writePropertyFile(platform::text::toWide(file_), std::string("G:A|g:a=1\nG:B|g:b=2\n") + tail));
        ASSERT_EQ(propfile("verify " + file_).exitCode, 0);
        EXPECT_EQ(propfile("set " + file_ + " G:C g n 3").exitCode, 0);
        EXPECT_EQ(propfile("verify " + file_).exitCode, 0);
        EXPECT_EQ(propfile("show " + file_).out, "G:A|g:a=1\nG:B|g:b=2\nG:C|g:n=3\n");
    }
}
