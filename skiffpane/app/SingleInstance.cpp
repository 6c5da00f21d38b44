#include "skiffpane/app/SingleInstance.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QGuiApplication>
#include <QLocalSocket>
#include <QWindow>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "platform/fs/PrinterFileSystem.h"

namespace skiffpane {

namespace {

constexpr int kRequestMs = 2000;
constexpr int kAttempts = 5;
const char kToFront[] = "front\n";

std::string errorText(int error) {
    return std::error_code(error, std::generic_category()).message();
}

// The name of the file a process runs; empty when it cannot be seen.
std::string programFileName(pid_t pid) {
    std::error_code ec;
    std::string file = std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec).string();
    if (ec) return {};
    constexpr std::string_view kReplaced = " (deleted)";  // the file was replaced while it ran
    if (file.ends_with(kReplaced)) file.resize(file.size() - kReplaced.size());
    return std::filesystem::path(file).filename().string();
}

bool isSkiffpane(pid_t pid) {
    const std::string name = programFileName(pid);
    return !name.empty() && name == programFileName(::getpid());
}

// Made when missing and owner-only whatever the umask; empty when it is, else why it is not.
std::string makePrivateFolder(const std::string& folder) {
    if (!platform::fs::ensureParentFolder(folder)) return errorText(errno);
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return errorText(errno);
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0) return errorText(errno);
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return "not a folder of the user's own";
    if ((st.st_mode & 07777) != 0700 && ::chmod(folder.c_str(), 0700) != 0) return errorText(errno);
    return {};
}

bool sameFile(int fd, const std::string& path) {
    struct stat opened {};
    struct stat named {};
    return ::fstat(fd, &opened) == 0 && ::stat(path.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
           opened.st_ino == named.st_ino;
}

}  // namespace

std::string instanceFolder(const QString& programName) {
    const std::string name = programName.toLower().toStdString();
    const std::string root = platform::fs::printerRoot();
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || *runtime == '\0') return (std::filesystem::path(root) / "run" / name).string();
    // One folder per printer root, named short enough for the socket's path whatever the root's length.
    const QByteArray key =
        QCryptographicHash::hash(QByteArray::fromStdString(root), QCryptographicHash::Sha1).toHex().left(16);
    return (std::filesystem::path(runtime) / (name + "-" + key.toStdString())).string();
}

SingleInstance::SingleInstance(const QString& programName)
    : name_(programName.toStdString()),
      program_(programName.toLower().toStdString()),
      folder_(instanceFolder(programName)),
      lockPath_(folder_ + "/lock"),
      socketPath_(QString::fromStdString(folder_ + "/socket")) {}

SingleInstance::~SingleInstance() {
    server_.reset();
    if (lock_ < 0) return;
    QLocalServer::removeServer(socketPath_);
    // Removed while still held: a later start that opened it finds it gone and makes a new one.
    ::unlink(lockPath_.c_str());
    ::close(lock_);
    ::rmdir(folder_.c_str());
}

bool SingleInstance::acquire() {
    std::string why = "another process took it at every attempt";
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        if (const std::string folder = makePrivateFolder(folder_); !folder.empty()) {
            why = folder;
            break;
        }
        pid_t holder = 0;
        const Claim claimed = claim(holder, why);
        if (claimed == Claim::Taken) return true;
        if (claimed == Claim::Failed) break;
        if (claimed == Claim::Held) {
            QLocalSocket socket;
            socket.connectToServer(socketPath_);
            if (socket.waitForConnected(kRequestMs)) {
                socket.write(kToFront);
                socket.waitForBytesWritten(kRequestMs);
                socket.disconnectFromServer();
            }
            std::fprintf(stderr,
                         "%s: %s already runs for this printer root (process %d); asked it to come to the front\n",
                         program_.c_str(), name_.c_str(), static_cast<int>(holder));
            return false;
        }
    }
    std::fprintf(stderr, "%s: cannot make the one-instance lock in %s: %s; running without it\n", program_.c_str(),
                 folder_.c_str(), why.c_str());
    return true;
}

SingleInstance::Claim SingleInstance::claim(pid_t& holder, std::string& why) {
    const int fd = ::open(lockPath_.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (errno == ENOENT) return Claim::Again;  // the folder went with a holder that ended
        why = errorText(errno);
        return Claim::Failed;
    }
    ::fchmod(fd, 0600);  // also a file left with other modes
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    if (::fcntl(fd, F_SETLK, &whole) == 0) {
        if (!sameFile(fd, lockPath_)) {  // removed by a holder that ended meanwhile
            ::close(fd);
            return Claim::Again;
        }
        // For people only: the lock is the claim, whatever the file says.
        const std::string pid = std::to_string(::getpid()) + "\n";
        [[maybe_unused]] const bool written =
            ::ftruncate(fd, 0) == 0 && ::pwrite(fd, pid.data(), pid.size(), 0) == static_cast<ssize_t>(pid.size());
        lock_ = fd;
        return Claim::Taken;
    }
    if (errno != EACCES && errno != EAGAIN) {
        why = errorText(errno);
        ::close(fd);
        return Claim::Failed;
    }
    whole.l_type = F_WRLCK;
    const bool held = ::fcntl(fd, F_GETLK, &whole) == 0 && whole.l_type != F_UNLCK;
    if (held && isSkiffpane(whole.l_pid)) {
        holder = whole.l_pid;
        ::close(fd);
        return Claim::Held;
    }
    // Stale, held by a process that is not a Skiffpane: a new file takes its place.
    if (held && sameFile(fd, lockPath_)) ::unlink(lockPath_.c_str());
    ::close(fd);
    return Claim::Again;
}

bool SingleInstance::listen(std::function<void()> toFront) {
    if (lock_ < 0) return false;
    server_ = std::make_unique<QLocalServer>();
    // A socket left by a holder that crashed is ours to replace: we hold the claim.
    QLocalServer::removeServer(socketPath_);
    if (!server_->listen(socketPath_)) return false;
    // Its folder keeps others out already; the socket itself is owner-only too, whatever the umask.
    ::chmod(socketPath_.toStdString().c_str(), 0600);
    QLocalServer* server = server_.get();
    QObject::connect(server, &QLocalServer::newConnection, server, [server, toFront = std::move(toFront)] {
        while (QLocalSocket* connection = server->nextPendingConnection()) {
            QObject::connect(connection, &QLocalSocket::disconnected, connection, &QObject::deleteLater);
            QObject::connect(connection, &QLocalSocket::readyRead, connection, [connection, toFront] {
                if (connection->readAll().contains(kToFront)) toFront();
            });
        }
    });
    return true;
}

void raiseWindows() {
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (!window->isVisible()) continue;
        window->raise();
        window->requestActivate();
    }
}

}  // namespace skiffpane
