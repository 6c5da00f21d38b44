#pragma once
// A printer root of its own for each test, removed afterwards also when the test fails.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include <unistd.h>

#include "platform/fs/PrinterFileSystem.h"
#include "platform/fs/tests/TempFolder.h"

class TempPrinterRoot : public ::testing::Test {
protected:
    void SetUp() override {
        // Not named after the test: a long name would leave no room for the sockets' paths below the
        // root, and a parameterised test's name holds a "/".
        folder_.emplace("printer");
        root_ = folder_->path();
        setenv("PRINTER_ROOT", root_.c_str(), 1);
    }
    void TearDown() override {
        unsetenv("PRINTER_ROOT");
        folder_.reset();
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

private:
    std::optional<platform::fs::testing::TempFolder> folder_;
};
