// The program on a printer root it cannot write: the root bind-mounted read-only in a mount
// namespace of the program's own, so the mount goes with the process, also when the test fails.
#include <gtest/gtest.h>

#include <QString>
#include <filesystem>

#include "skiffpane/app/SingleInstance.h"
#include "skiffpane/app/Startup.h"
#include "skiffpane/tests/ProgramRunSupport.h"

namespace skiffpane {
namespace {

using namespace std::chrono_literals;
using testing::ChildProcess;
using testing::lockHolder;
using testing::waitUntil;

// Runs the program given after the root with the root read-only.
std::vector<std::string> onReadOnlyRoot(const std::string& root, std::vector<std::string> program) {
    std::vector<std::string> arguments{"unshare",
                                       "--mount",
                                       "--propagation",
                                       "private",
                                       "sh",
                                       "-c",
                                       "mount --bind \"$0\" \"$0\" && mount -o remount,bind,ro \"$0\" && exec \"$@\"",
                                       root};
    arguments.insert(arguments.end(), program.begin(), program.end());
    return arguments;
}

class ReadOnlyRootProgramTest : public testing::ProgramRunTest {
protected:
    void SetUp() override {
        ProgramRunTest::SetUp();
        if (HasFatalFailure()) return;
        ChildProcess probe(
            onReadOnlyRoot(root_.string(), {"sh", "-c", "! touch \"$0/probe\" 2>/dev/null", root_.string()}),
            output("probe.out"));
        if (probe.wait(30s) != 0) GTEST_SKIP() << "a read-only bind mount needs root: " << text(output("probe.out"));
    }
};

// It comes up and ends with its screens as on a root it can write; without $XDG_RUNTIME_DIR it
// has no place for its lock and says so.
TEST_F(ReadOnlyRootProgramTest, ItComesUpAndEndsAsOnAWritableRoot) {
    for (const bool runtimeFolder : {false, true}) {
        SCOPED_TRACE(runtimeFolder ? "with $XDG_RUNTIME_DIR" : "without $XDG_RUNTIME_DIR");
        if (runtimeFolder) useRuntimeFolder();
        const std::string out = output(runtimeFolder ? "runtime.out" : "root.out");
        ChildProcess program(onReadOnlyRoot(root_.string(), {std::string(PRINTER_BINARY_DIR) + "/bin/skiffpane"}), out);
        const std::string folder = instanceFolder(QString::fromLatin1(kComponentName));
        if (runtimeFolder) {
            EXPECT_TRUE(waitUntil([&] { return lockHolder(folder + "/lock") == program.pid(); })) << text(out);
        } else {
            const std::string said = "skiffpane: cannot make the one-instance lock in " + folder +
                                     ": Read-only file system; running without it\n";
            EXPECT_TRUE(waitUntil([&] { return text(out).find(said) != std::string::npos; })) << text(out);
        }
        closesWithTheScreens(program, out);
        EXPECT_TRUE(std::filesystem::is_empty(root_));
    }
}

}  // namespace
}  // namespace skiffpane
