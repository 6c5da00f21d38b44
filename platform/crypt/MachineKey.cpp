#include "platform/crypt/MachineKey.h"

#include "platform/crypt/DataProtection.h"
#include "platform/fs/PrinterFileSystem.h"

#include <openssl/rand.h>

#include <cerrno>
#include <string>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::crypt {

namespace {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }

private:
    int fd_;
};

// Moves the whole range through read() or write(), resuming after interruptions and short counts.
template <typename Transfer>
bool transferAll(Transfer transfer, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        ssize_t n = transfer(done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool readExactly(int fd, std::uint8_t* out, std::size_t size) {
    return transferAll([&](std::size_t done) { return ::read(fd, out + done, size - done); }, size);
}

bool writeAll(int fd, const std::uint8_t* data, std::size_t size) {
    return transferAll([&](std::size_t done) { return ::write(fd, data + done, size - done); }, size);
}

void syncFolder(const std::filesystem::path& folder) {
    FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.valid()) ::fsync(dir.get());
}

// Writes a fresh key to a private temporary file and publishes it under the final name with link(),
// which never replaces a file another process published first.
bool publishNewKey(const std::filesystem::path& file) {
    const std::filesystem::path folder = file.parent_path().empty() ? "." : file.parent_path();
    platform::fs::ensureParentFolder(file.string());

    std::string pattern = (folder / (file.filename().string() + ".XXXXXX")).string();
    FileDescriptor fd(::mkostemp(pattern.data(), O_CLOEXEC));
    if (!fd.valid()) return false;
    const std::filesystem::path temporary = pattern;

    std::uint8_t key[MachineKey::kSize];
    bool ok = ::fchmod(fd.get(), S_IRUSR | S_IWUSR) == 0 && RAND_bytes(key, sizeof key) == 1 &&
              writeAll(fd.get(), key, sizeof key) && ::fsync(fd.get()) == 0;
    wipe(key, sizeof key);
    if (ok && ::link(temporary.c_str(), file.c_str()) != 0 && errno != EEXIST) ok = false;
    ::unlink(temporary.c_str());
    if (ok) syncFolder(folder);
    return ok;
}

}  // namespace

std::filesystem::path defaultMachineKeyFile() {
    return std::filesystem::path(platform::fs::printerRoot()) / "machine.key";
}

MachineKey::~MachineKey() {
    wipe(bytes_, sizeof bytes_);
}

bool MachineKey::load(const std::filesystem::path& file) {
    FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat st {};
    if (!fd.valid() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size != static_cast<off_t>(kSize))
        return false;
    if (readExactly(fd.get(), bytes_, kSize)) return true;
    wipe(bytes_, sizeof bytes_);
    return false;
}

bool MachineKey::loadOrCreate(const std::filesystem::path& file) {
    if (load(file)) return true;
    // Another process may have published the key since; one that is there but unusable is kept,
    // as it may be the key of secrets stored already.
    struct stat st {};
    if (::lstat(file.c_str(), &st) == 0) return load(file);
    if (errno != ENOENT) return false;
    return publishNewKey(file) && load(file);
}

}  // namespace platform::crypt
