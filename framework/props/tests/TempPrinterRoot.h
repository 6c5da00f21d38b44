#pragma once
// A printer root of its own for each test, removed afterwards also when the test fails.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

#include "platform/fs/PrinterFileSystem.h"

class TempPrinterRoot : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root_ = std::filesystem::temp_directory_path() / ("printer-" + std::to_string(::getpid()) + "-" + info->name());
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_);
        setenv("PRINTER_ROOT", root_.c_str(), 1);
    }
    void TearDown() override {
        unsetenv("PRINTER_ROOT");
        std::filesystem::remove_all(root_);
    }

    static std::string readBytes(const std::wstring& printerPath) {
        std::ifstream in(platform::fs::hostPath(printerPath), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static void writeBytes(const std::wstring& printerPath, const std::string& bytes) {
        const std::string host = platform::fs::hostPath(printerPath);
        platform::fs::ensureParentFolder(host);
        std::ofstream(host, std::ios::binary) << bytes;
    }
    static bool exists(const std::wstring& printerPath) {
        return platform::fs::entryKind(platform::fs::hostPath(printerPath)) != platform::fs::EntryKind::Missing;
    }

    std::filesystem::path root_;
};
