#include "platform/fs/PrinterFileSystem.h"
#include "platform/text/Conversions.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <cstdio>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::fs {

namespace {

char asciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string lowered(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = asciiLower(c);
    return out;
}

bool isPrinterTopFolder(std::string_view lowerTop) {
    static constexpr std::array<std::string_view, 4> kTops{"store", "hard disk", "boot", "storage_card"};
    for (auto top : kTops)
        if (lowerTop == top) return true;
    return false;
}

}  // namespace

std::string programFile() {
    std::error_code ec;
    auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : self.string();
}

std::string printerRoot() {
    if (const char* root = std::getenv("PRINTER_ROOT"); root != nullptr && *root != '\0') return root;
    auto program = std::filesystem::path(programFile());
    return (program.parent_path() / "printer-root").string();
}

namespace {

using Segments = std::vector<std::string>;

// The names of a path between its separators, with "." and empty names dropped and each ".." taking
// away the name before it; nullopt when a ".." has nothing left to take away.
std::optional<Segments> normalSegments(std::string_view path) {
    Segments segments;
    std::size_t begin = 0;
    while (begin <= path.size()) {
        std::size_t end = path.find_first_of("/\\", begin);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view name = path.substr(begin, end - begin);
        if (name == "..") {
            if (segments.empty()) return std::nullopt;
            segments.pop_back();
        } else if (!name.empty() && name != ".") {
            segments.emplace_back(name);
        }
        begin = end + 1;
    }
    return segments;
}

bool isSeparator(char c) {
    return c == '/' || c == '\\';
}

bool hasDriveLetter(std::string_view path) {
    return path.size() >= 2 && path[1] == ':' &&
           ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

// Where a host path really leads: every symbolic link on the way followed (also one whose target
// does not exist, which a write would create), the rest taken by its names; nullopt for a loop.
std::optional<std::filesystem::path> realLocation(const std::filesystem::path& path) {
    namespace sfs = std::filesystem;
    std::error_code ec;
    const sfs::path absolute = sfs::absolute(path, ec);
    if (ec) return std::nullopt;
    const sfs::path names = absolute.relative_path();
    std::vector<sfs::path> pending(names.begin(), names.end());
    std::reverse(pending.begin(), pending.end());
    sfs::path reached = absolute.root_path();
    int links = 0;
    while (!pending.empty()) {
        const sfs::path name = pending.back();
        pending.pop_back();
        if (name.empty() || name == ".") continue;
        if (name == "..") {
            reached = reached.parent_path();
            continue;
        }
        const sfs::path next = reached / name;
        if (!sfs::is_symlink(sfs::symlink_status(next, ec))) {
            reached = next;
            continue;
        }
        if (++links > 40) return std::nullopt;
        const sfs::path target = sfs::read_symlink(next, ec);
        if (ec) return std::nullopt;
        if (target.is_absolute()) reached = target.root_path();
        const sfs::path rest = target.relative_path();
        for (auto it = rest.end(); it != rest.begin();) pending.push_back(*--it);
    }
    return reached;
}

bool hasEntry(const std::string& folder, std::string_view name) {
    struct stat info {};
    return ::lstat((folder + '/' + std::string(name)).c_str(), &info) == 0;
}

// The host's spelling of a name in a host folder, compared without letter case: the name as written
// when it exists so, else the lowercase one (as this file system makes them), else the first of the
// others in name order; empty when the folder holds no such entry.
std::string existingEntry(const std::string& folder, const std::string& name) {
    if (hasEntry(folder, name)) return name;
    const std::string lower = lowered(name);
    if (lower != name && hasEntry(folder, lower)) return lower;
    std::vector<std::string> names = listFolder(folder);
    std::sort(names.begin(), names.end());
    for (const std::string& entry : names)
        if (lowered(entry) == lower) return entry;
    return {};
}

bool leadsBelow(const std::filesystem::path& host, const std::filesystem::path& root) {
    const auto real = realLocation(host);
    const auto realRoot = realLocation(root);
    if (!real || !realRoot) return false;
    return std::mismatch(realRoot->begin(), realRoot->end(), real->begin(), real->end()).first == realRoot->end();
}

}  // namespace

std::optional<std::string> resolveHostPath(std::string_view path) {
    if (path.find('\0') != std::string_view::npos || hasDriveLetter(path)) return std::nullopt;
    std::string host(path);
    for (char& c : host)
        if (c == '\\') c = '/';
    if (host.empty() || host[0] != '/') return host;

    // Absolute: a printer path when its first name is a printer folder, as written or once "." and
    // ".." are taken ("/tmp/../store/x" is "/store/x", which the host's own /store never serves).
    const auto segments = normalSegments(path);
    if (!segments) return std::nullopt;
    const auto first = normalSegments(host.substr(0, host.find('/', 1)));
    const bool printer = (first && !first->empty() && isPrinterTopFolder(lowered(first->front()))) ||
                         (!segments->empty() && isPrinterTopFolder(lowered(segments->front())));
    if (!printer) return host;

    std::string root = printerRoot();
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    std::string resolved = root;
    bool folderExists = true;
    for (const std::string& name : *segments) {
        if (name.find(':') != std::string::npos) return std::nullopt;
        const std::string entry = folderExists ? existingEntry(resolved, name) : std::string();
        folderExists = !entry.empty();
        resolved += '/';
        resolved += folderExists ? entry : lowered(name);
    }
    if (isSeparator(path.back()) || path.ends_with("/.") || path.ends_with("\\.")) resolved += '/';
    if (!leadsBelow(resolved, root)) return std::nullopt;
    return resolved;
}

std::string hostPath(std::string_view printerPath) {
    return resolveHostPath(printerPath).value_or(std::string(kRefusedHostPath));
}

std::string hostPath(std::wstring_view printerPath) {
    return hostPath(platform::text::toUtf8(printerPath));
}

EntryKind entryKind(const std::string& hostPath) {
    struct stat info {};
    if (stat(hostPath.c_str(), &info) != 0) return EntryKind::Missing;
    if (S_ISDIR(info.st_mode)) return EntryKind::Directory;
    return S_ISREG(info.st_mode) ? EntryKind::File : EntryKind::Other;
}

std::vector<std::string> listFolder(const std::string& hostPath) {
    std::vector<std::string> names;
    DIR* folder = opendir(hostPath.c_str());
    if (folder == nullptr) return names;
    while (const dirent* entry = readdir(folder)) {
        std::string_view name(entry->d_name);
        if (name != "." && name != "..") names.emplace_back(name);
    }
    closedir(folder);
    return names;
}

bool ensureParentFolder(const std::string& hostPath) {
    const auto parent = std::filesystem::path(hostPath).parent_path();
    if (parent.empty()) return true;
    std::error_code ec;
    std::filesystem::create_directories(parent, ec);
    return !ec;
}

namespace {

bool syncPath(const std::string& path, int flags) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

}  // namespace

bool syncFile(const std::string& hostPath) {
    return syncPath(hostPath, O_RDONLY);
}

bool replaceFile(const std::string& fromHostPath, const std::string& toHostPath) {
    if (std::rename(fromHostPath.c_str(), toHostPath.c_str()) != 0) return false;
    auto folder = std::filesystem::path(toHostPath).parent_path();
    syncPath(folder.empty() ? std::string(".") : folder.string(), O_RDONLY | O_DIRECTORY);
    return true;
}

bool removeFile(const std::string& hostPath) {
    return ::unlink(hostPath.c_str()) == 0;
}

}  // namespace platform::fs
