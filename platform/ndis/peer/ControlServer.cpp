#include "platform/ndis/peer/ControlServer.h"

#include <algorithm>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform::ndis::peer {

ControlServer::ControlServer(Handler handler, Closed closed)
    : handler_(std::move(handler)), closed_(std::move(closed)) {}

ControlServer::~ControlServer() {
    stop();
}

bool ControlServer::listen(const std::string& socketPath) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (listener_ >= 0 || socketPath.empty() || socketPath.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, socketPath.data(), socketPath.size());
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    ::unlink(socketPath.c_str());
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 16) != 0) {
        ::close(fd);
        return false;
    }
    path_ = socketPath;
    listener_ = fd;
    acceptor_ = std::thread([this] { acceptLoop(); });
    return true;
}

void ControlServer::stop() {
    if (listener_ < 0) return;
    ::shutdown(listener_, SHUT_RDWR);
    {
        std::lock_guard guard(lock_);
        stopping_ = true;
        for (int fd : fds_) ::shutdown(fd, SHUT_RDWR);
    }
    acceptor_.join();
    for (std::thread& worker : workers_) worker.join();
    workers_.clear();
    for (int fd : fds_) ::close(fd);
    fds_.clear();
    ::close(listener_);
    listener_ = -1;
    ::unlink(path_.c_str());
}

void ControlServer::acceptLoop() {
    for (;;) {
        int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) return;
        std::lock_guard guard(lock_);
        if (stopping_) {
            ::close(fd);
            return;
        }
        fds_.push_back(fd);
        int connection = ++lastConnection_;
        workers_.emplace_back([this, connection, fd] { serve(connection, fd); });
    }
}

void ControlServer::serve(int connection, int fd) {
    for (;;) {
        ControlRequest request;
        FrameStatus status = receiveRequest(fd, request);
        if (status != FrameStatus::Ok) {
            if (request.passedHandle >= 0) ::close(request.passedHandle);
            break;
        }
        ControlAnswer answer = handler_(connection, request);
        if (request.passedHandle >= 0) ::close(request.passedHandle);
        if (answer.answer && !sendReply(fd, answer.error, answer.returned)) break;
    }
    if (closed_) closed_(connection);
    std::lock_guard guard(lock_);
    std::erase(fds_, fd);
    ::close(fd);
}

}  // namespace platform::ndis::peer
