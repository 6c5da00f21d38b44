#include "framework/util/Paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/fs/PrinterFileSystem.h"
#include "platform/text/Conversions.h"

TEST(Paths, AbsolutePathAgainstPrinterProgramFolder) {
    const std::wstring folder = L"\\Program Files\\App";
    struct Case {
        const wchar_t* path;
        const wchar_t* expected;
    } cases[] = {
        {L"fonts/", L"/Program Files/App/fonts/"},
        {L"fonts", L"\\Program Files\\App\\fonts"},
        {L"..\\data", L"\\Program Files\\data"},
        {L"..\\..\\data\\x.ini", L"\\data\\x.ini"},
        {L"..\\..\\..\\..\\x", L"\\x"},
        {L"\\Windows\\x", L"\\Windows\\x"},
        {L"/Windows/x", L"/Windows/x"},
        {L"A:x", L"A:x"},
        {L"sub\\", L"\\Program Files\\App\\sub\\"},
        {L"", L"\\Program Files\\App\\"},
    };
    for (const auto& c : cases) EXPECT_EQ(absolutePathIn(c.path, folder), c.expected) << std::filesystem::path(c.path);
}

TEST(Paths, AbsolutePathAgainstHostProgramFolder) {
    const std::wstring folder = L"/opt/printer/bin";
    EXPECT_EQ(absolutePathIn(L"fonts", folder), L"/opt/printer/bin/fonts");
    EXPECT_EQ(absolutePathIn(L"..\\data\\", folder), L"/opt/printer/data/");

    const std::wstring program = programDirectory();
    EXPECT_EQ(std::filesystem::path(program), std::filesystem::path(platform::fs::programFile()).parent_path());
    EXPECT_EQ(absolutePath(std::wstring(L"x.ini")), program + L"/x.ini");
    EXPECT_EQ(absolutePath(std::string("x.ini")), platform::text::toUtf8(program) + "/x.ini");
}

TEST(Paths, AppendBackslash) {
    EXPECT_EQ(appendBackslash(L"\\Store"), L"\\Store\\");
    EXPECT_EQ(appendBackslash(L"\\Store\\"), L"\\Store\\");
    EXPECT_EQ(appendBackslash(L""), L"\\");
}

namespace {

class PrinterFolder : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = std::filesystem::temp_directory_path() / ("paths-test-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root_ / "store" / "sub");
        std::ofstream(root_ / "store" / "a.ini") << "a";
        std::ofstream(root_ / "store" / "b.ini") << "b";
        setenv("PRINTER_ROOT", root_.c_str(), 1);
    }
    void TearDown() override {
        unsetenv("PRINTER_ROOT");
        std::filesystem::remove_all(root_);
    }
    std::filesystem::path root_;
};

}  // namespace

TEST_F(PrinterFolder, FilesAndFoldersThroughPrinterPaths) {
    EXPECT_TRUE(isDirectory(L"\\Store"));
    EXPECT_TRUE(isDirectory(L"/store/sub/"));
    EXPECT_FALSE(isDirectory(L"\\Store\\a.ini"));
    EXPECT_TRUE(fileExists(L"\\Store\\a.ini"));
    EXPECT_TRUE(fileExists(L"\\Store\\Sub"));
    EXPECT_FALSE(fileExists(L"\\Store\\none.ini"));
    EXPECT_TRUE(isReadableFile("/Store/a.ini"));
    EXPECT_FALSE(isReadableFile("/Store/sub"));
    EXPECT_FALSE(isReadableFile("/Store/none.ini"));

    auto names = listDirectory(L"\\Store");
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::wstring>{L"a.ini", L"b.ini", L"sub"}));
    EXPECT_TRUE(listDirectory(L"\\Store\\none").empty());
}

TEST_F(PrinterFolder, HostPathsStayOnTheHost) {
    const std::wstring host = platform::text::toWide((root_ / "store").string());
    EXPECT_TRUE(isDirectory(host));
    EXPECT_TRUE(fileExists(host + L"/a.ini"));
}
