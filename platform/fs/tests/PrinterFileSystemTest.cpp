/*
 * Checks the printer path mapping against a root the fixture puts in PRINTER_ROOT: which paths map
 * below the root and how, which are refused, how existing names are matched whatever their case,
 * and the folder, listing, replace and remove calls on resolved paths. Every test of the fixture
 * uses the same root, named by the process id, made in SetUp and removed with all its content in
 * TearDown.
 */
#include "platform/fs/PrinterFileSystem.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = platform::fs;

namespace {

class PrinterRoot : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps runs apart; within one run each test makes the folder again after
        // TearDown removed it.
        root_ = std::filesystem::temp_directory_path() / ("printer-fs-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root_);
        // Overwrites any PRINTER_ROOT already set; the root is read on every call, so it takes
        // effect at once.
        setenv("PRINTER_ROOT", root_.c_str(), 1);
    }
    void TearDown() override {
        unsetenv("PRINTER_ROOT");
        std::filesystem::remove_all(root_);
    }
    std::string root() const { return root_.string(); }
    std::filesystem::path root_;
};

}  // namespace

TEST_F(PrinterRoot, PrinterFoldersMapBelowRoot) {
    struct Case {
        const char* printer;
        std::string host;
    } cases[] = {
        {"\\Store\\a.ini", root() + "/store/a.ini"},
        {"/store/a.ini", root() + "/store/a.ini"},
        {"/Store/a.ini", root() + "/store/a.ini"},
        {"/Hard Disk/Graphics/", root() + "/hard disk/graphics/"},
        {"\\boot\\WirelessProfile.json", root() + "/boot/wirelessprofile.json"},
        {"\\BOOT", root() + "/boot"},
        {"/Storage_Card/CertificateStore", root() + "/storage_card/certificatestore"},
        {"/boots/x", "/boots/x"},
        {"/tmp/x\\y", "/tmp/x/y"},
        {"relative\\File.txt", "relative/File.txt"},
        {"", ""},
    };
    // "/boots/x" shows that a printer folder name must end at a separator; an empty path maps to
    // an empty one.
    for (const auto& c : cases) {
        EXPECT_EQ(fs::hostPath(std::string_view(c.printer)), c.host) << c.printer;
    }
    // The wide overload maps as the narrow one does.
    EXPECT_EQ(fs::hostPath(std::wstring_view(L"\\Store\\x")), root() + "/store/x");
}

TEST_F(PrinterRoot, FoldersCreatedOnFirstWriteAndListed) {
    // "Sub" does not exist yet, so it is made lowercase, which is why the checks below use
    // store/sub.
    const std::string file = fs::hostPath(std::string_view("\\Store\\Sub\\p.txt"));
    ASSERT_TRUE(fs::ensureParentFolder(file));
    std::ofstream(file) << "x";
    EXPECT_EQ(fs::entryKind(file), fs::EntryKind::File);
    EXPECT_EQ(fs::entryKind(root() + "/store/sub"), fs::EntryKind::Directory);
    EXPECT_EQ(fs::entryKind(root() + "/nothing"), fs::EntryKind::Missing);
    EXPECT_EQ(fs::listFolder(root() + "/store/sub"), std::vector<std::string>{"p.txt"});
    EXPECT_TRUE(fs::listFolder(root() + "/nothing").empty());
}

TEST(PrinterFileSystem, ProgramFileIsThisTest) {
    // Expects the test binary to be built under this name.
    EXPECT_EQ(std::filesystem::path(fs::programFile()).filename(), "platform_fs_tests");
}

TEST_F(PrinterRoot, ReplaceFileSwapsInTheNewContent) {
    const std::string target = root() + "/target.txt";
    const std::string fresh = root() + "/target.txt.tmp";
    std::ofstream(target) << "old";
    std::ofstream(fresh) << "new";
    ASSERT_TRUE(fs::replaceFile(fresh, target));
    EXPECT_EQ(fs::entryKind(fresh), fs::EntryKind::Missing);
    std::ifstream in(target);
    std::string text;
    in >> text;
    EXPECT_EQ(text, "new");
    // A missing source is a failed replace; the second remove fails because the file is gone.
    EXPECT_FALSE(fs::replaceFile(root() + "/none", target));
    EXPECT_TRUE(fs::removeFile(target));
    EXPECT_FALSE(fs::removeFile(target));
}

namespace {

// Whether a file can be made at the host path: what an escaping printer path would need.
bool canCreate(const std::string& host) {
    if (!fs::ensureParentFolder(host)) return false;
    // O_CREAT without O_EXCL follows a symbolic link, even a dangling one, so this also shows
    // whether a link leads out; O_NONBLOCK keeps the open from waiting on a FIFO.
    const int fd = ::open(host.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

}  // namespace

TEST_F(PrinterRoot, PathsThatLeaveTheRootAreRefused) {
    // outside is a sibling of the root, so anything made through an escape would show up there.
    const std::filesystem::path outside = root_.string() + "-outside";
    std::filesystem::create_directories(outside);
    std::filesystem::create_directories(root_ / "store");
    std::filesystem::create_directories(root_ / "hard disk" / "graphics");
    std::filesystem::create_directories(root_ / "boot");
    std::filesystem::create_symlink(outside, root_ / "store" / "out");
    std::filesystem::create_symlink(outside / "made-by-link.txt", root_ / "store" / "dangling.txt");
    // "up" points from store to the root's parent, "inner" to the root's own boot folder.
    std::filesystem::create_symlink("../..", root_ / "store" / "up");
    std::filesystem::create_symlink("../boot", root_ / "store" / "inner");

    // The two NUL paths are built with explicit lengths, since a literal would end the view at the
    // NUL.
    const std::string_view hostile[] = {
        "\\Store\\..\\..\\escape.txt",
        "/Store/../../escape.txt",
        "\\..\\Store\\escape.txt",
        "/store/x/../../../escape.txt",
        "\\Store\\..\\..",
        "/Hard Disk/Graphics/../../../escape.txt",
        "/Hard Disk\\Graphics/..\\..\\../escape.txt",
        "\\Store\\..\\Boot\\..\\..\\escape.txt",
        "C:\\x.png",
        "c:/x.png",
        "/Hard Disk/Graphics/C:\\x.png",
        std::string_view("\\Store\\a.txt\0.png", 17),
        std::string_view("relative\0.png", 13),
        "\\Store\\out\\escape.txt",
        "\\Store\\dangling.txt",
        "\\Store\\up\\escape.txt",
    };
    for (const std::string_view path : hostile) {
        // Messages show a path only up to its first NUL.
        const std::string shown = std::string(path.substr(0, path.find('\0')));
        const std::string host = fs::hostPath(path);
        // A refused path gives kRefusedHostPath, below /dev/null, so canCreate must fail for it as
        // well.
        EXPECT_FALSE(canCreate(host)) << shown << " -> " << host;
        EXPECT_FALSE(fs::resolveHostPath(path).has_value()) << shown;
        EXPECT_TRUE(fs::listFolder(host).empty()) << shown;
    }
    EXPECT_TRUE(std::filesystem::is_empty(outside));
    // "x.png" is relative and checked in the working folder, where a drive-letter path taken as a
    // host path would have made it.
    EXPECT_FALSE(std::filesystem::exists(root_.parent_path() / "escape.txt"));
    EXPECT_FALSE(std::filesystem::exists("x.png"));
    std::filesystem::remove_all(outside);

    // ".." that stays inside, and links that lead to another place inside, resolve there.
    struct Inside {
        const char* printer;
        std::string host;
    } inside[] = {
        {"\\Store\\a\\..\\b.txt", root() + "/store/b.txt"},
        {"\\Store\\..\\Hard Disk\\x.png", root() + "/hard disk/x.png"},
        {"/Store/./c.txt", root() + "/store/c.txt"},
        {"/Store//d.txt", root() + "/store/d.txt"},
        {"\\Store\\inner\\e.txt", root() + "/store/inner/e.txt"},
    };
    for (const auto& c : inside) {
        EXPECT_EQ(fs::hostPath(std::string_view(c.printer)), c.host) << c.printer;
        EXPECT_TRUE(canCreate(c.host)) << c.printer;
    }
    // hostPath keeps the link's name, but the file was made through it in the root's boot folder.
    EXPECT_TRUE(std::filesystem::exists(root_ / "boot" / "e.txt"));
}

TEST_F(PrinterRoot, ExistingNamesAreFoundWhateverTheirCase) {
    const std::filesystem::path graphics = root_ / "hard disk" / "graphics";
    std::filesystem::create_directories(graphics / "Mixed");
    std::filesystem::create_directories(graphics / "lower");
    // Twin.png and twin.png are both made; this relies on a host file system that tells letter
    // case apart.
    for (const char* name : {"Mixed/Half.png", "lower/file.png", "Twin.png", "twin.png"})
        std::ofstream(graphics / name) << "x";
    const std::string g = graphics.string();
    struct Case {
        const char* printer;
        std::string host;
    } cases[] = {
        {"/Hard Disk/Graphics/mixed/half.png", g + "/Mixed/Half.png"},
        {"\\HARD DISK\\GRAPHICS\\MIXED\\HALF.PNG", g + "/Mixed/Half.png"},
        {"/Hard Disk/Graphics/Mixed/Half.png", g + "/Mixed/Half.png"},
        {"/Hard Disk/Graphics/Lower/File.png", g + "/lower/file.png"},
        // A new name is made lowercase, in the folder that exists.
        {"/Hard Disk/Graphics/MIXED/New.png", g + "/Mixed/new.png"},
        {"/Hard Disk/Graphics/New Folder/New.png", g + "/new folder/new.png"},
        // Of names that differ only in case the one written so is taken, else the lowercase one.
        {"/Hard Disk/Graphics/Twin.png", g + "/Twin.png"},
        {"/Hard Disk/Graphics/TWIN.png", g + "/twin.png"},
    };
    for (const auto& c : cases) EXPECT_EQ(fs::hostPath(std::string_view(c.printer)), c.host) << c.printer;
}
