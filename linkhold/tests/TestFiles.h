#pragma once
// Files for tests: a scratch folder removed afterwards (also when the test fails), whole-file reads
// and writes.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/fs/tests/TempFolder.h"

namespace linkhold::testing {

using ScratchFolder = platform::fs::testing::TempFolder;

inline std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

inline void writeFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

}  // namespace linkhold::testing
