#include "platform/fs/PrinterFileSystem.h"
#include "platform/fs/FileCalls.h"
#include "platform/text/Conversions.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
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

namespace {

// An interrupted call is made again; every call routed here may be.
template <typename Call>
auto retried(Call call) {
    for (;;) {
        const auto result = call();
        if (result != -1 || errno != EINTR) return result;
    }
}

bool isNothingThere(int error) {
    return error == ENOENT || error == ENOTDIR;
}

EntryKind lookUp(const std::string& hostPath, struct stat& info) {
    if (retried([&] { return fileCalls().status(hostPath.c_str(), &info); }) != 0)
        return isNothingThere(errno) ? EntryKind::Missing : EntryKind::Unreadable;
    if (S_ISDIR(info.st_mode)) return EntryKind::Directory;
    return S_ISREG(info.st_mode) ? EntryKind::File : EntryKind::Other;
}

int openPath(const std::string& path, int flags, mode_t mode = 0) {
    return retried([&] { return fileCalls().open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY, mode); });
}

// The descriptor's close, false when it reports a failure (a write that never reached storage).
bool closed(int fd) {
    return fileCalls().close(fd) == 0;
}

bool readAll(int fd, std::string& bytes) {
    char buffer[16384];
    for (;;) {
        const ssize_t got = retried([&] { return fileCalls().read(fd, buffer, sizeof buffer); });
        if (got < 0) return false;
        if (got == 0) return true;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t put = retried([&] { return fileCalls().write(fd, bytes.data(), bytes.size()); });
        if (put <= 0) {
            if (put == 0) errno = EIO;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(put));
    }
    return true;
}

bool syncFolder(const std::string& path) {
    const int fd = openPath(path, O_RDONLY | O_DIRECTORY);
    if (fd < 0) return false;
    const bool synced = retried([&] { return fileCalls().fsync(fd); }) == 0;
    const int error = errno;
    fileCalls().close(fd);
    errno = error;
    return synced;
}

FileContents failedRead(std::string why) {
    FileContents contents;
    contents.outcome = FileContents::Outcome::Failed;
    contents.failure = std::move(why);
    return contents;
}

}  // namespace

EntryKind entryKind(const std::string& hostPath) {
    struct stat info {};
    return lookUp(hostPath, info);
}

FileContents readFile(const std::string& hostPath) {
    struct stat info {};
    switch (lookUp(hostPath, info)) {
        case EntryKind::Missing:
            return {};
        case EntryKind::Unreadable:
            return failedRead(std::strerror(errno));
        case EntryKind::Directory:
            return failedRead("it is a folder");
        case EntryKind::Other:
            return failedRead("it is no file");
        case EntryKind::File:
            break;
    }
    // Not blocking should a FIFO take the file's place after the look.
    const int fd = openPath(hostPath, O_RDONLY | O_NONBLOCK);
    // Gone between the look and the open: as missing as before it.
    if (fd < 0) return isNothingThere(errno) ? FileContents{} : failedRead(std::strerror(errno));
    FileContents contents;
    contents.outcome = FileContents::Outcome::Read;
    contents.bytes.reserve(static_cast<std::size_t>(info.st_size));
    const bool read = readAll(fd, contents.bytes);
    const int error = errno;
    fileCalls().close(fd);
    return read ? contents : failedRead(std::strerror(error));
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
    std::filesystem::path made;
    for (const auto& name : std::filesystem::path(hostPath).parent_path()) {
        made /= name;
        if (::mkdir(made.c_str(), 0755) == 0) continue;
        if (errno != EEXIST) return false;
        const EntryKind kind = entryKind(made.string());
        if (kind == EntryKind::Directory) continue;
        // A look that failed has said why; anything else there is no folder.
        if (kind != EntryKind::Unreadable) errno = ENOTDIR;
        return false;
    }
    return true;
}

bool createFile(const std::string& hostPath, unsigned mode) {
    const int fd = openPath(hostPath, O_WRONLY | O_CREAT | O_NONBLOCK, mode);
    return fd >= 0 && closed(fd);
}

bool replaceFile(const std::string& fromHostPath, const std::string& toHostPath) {
    if (retried([&] { return fileCalls().rename(fromHostPath.c_str(), toHostPath.c_str()); }) != 0) return false;
    auto folder = std::filesystem::path(toHostPath).parent_path();
    return syncFolder(folder.empty() ? std::string(".") : folder.string());
}

namespace {

// Empty when the step was done, else why not.
template <typename Step>
std::string failureOf(Step step, const char* otherwise) {
    errno = 0;
    if (step()) return {};
    return errno != 0 ? std::strerror(errno) : otherwise;
}

std::string writeNewFile(const std::string& path, std::initializer_list<std::string_view> parts, unsigned mode) {
    // Made afresh, so that no mode of an older file at this name carries over.
    ::unlink(path.c_str());
    int fd = -1;
    std::string why =
        failureOf([&] { return (fd = openPath(path, O_WRONLY | O_CREAT | O_TRUNC, mode)) >= 0; }, "it cannot be made");
    if (!why.empty()) return why;
    for (const std::string_view part : parts)
        if (why.empty()) why = failureOf([&] { return writeAll(fd, part); }, "the write was cut short");
    if (why.empty())
        why = failureOf([&] { return retried([&] { return fileCalls().fsync(fd); }) == 0; }, "it cannot be synced");
    const std::string closing = failureOf([&] { return closed(fd); }, "it cannot be closed");
    return why.empty() ? closing : why;
}

}  // namespace

std::string replaceFileWith(const std::string& hostPath, const std::string& temporaryHostPath,
                            std::initializer_list<std::string_view> parts, unsigned mode) {
    std::string why = failureOf([&] { return ensureParentFolder(hostPath); }, "its folder cannot be made");
    if (why.empty()) why = writeNewFile(temporaryHostPath, parts, mode);
    if (why.empty())
        why = failureOf([&] { return replaceFile(temporaryHostPath, hostPath); }, "it cannot be put in place");
    if (!why.empty()) ::unlink(temporaryHostPath.c_str());
    return why;
}

bool removeFile(const std::string& hostPath) {
    return ::unlink(hostPath.c_str()) == 0;
}

}  // namespace platform::fs
