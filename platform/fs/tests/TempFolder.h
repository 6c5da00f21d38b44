#pragma once
// Test helper: a new folder of its own in the host's temporary folder ($TMPDIR, else /tmp), removed
// with everything in it when the helper goes, also when the test fails. Its name is short enough for
// Unix-domain sockets inside it.

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

namespace platform::fs::testing {

class TempFolder {
public:
    explicit TempFolder(const std::string& prefix = "printer-test") {
        std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a folder like " + pattern);
        path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string string() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

}  // namespace platform::fs::testing
