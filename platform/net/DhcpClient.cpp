#include "platform/net/DhcpClient.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace platform::net {

namespace {

using namespace std::chrono_literals;

constexpr const char* kPath = "PATH=/usr/sbin:/usr/bin:/sbin:/bin";

// busybox answers to the applet named by argv[0], so either binary takes the same command line.
std::string clientBinary() {
    for (const char* candidate :
         {"/usr/sbin/udhcpc", "/sbin/udhcpc", "/usr/bin/udhcpc", "/bin/udhcpc", "/usr/bin/busybox", "/bin/busybox"})
        if (::access(candidate, X_OK) == 0) return candidate;
    return {};
}

std::vector<std::string> commandLine(const std::string& link, const std::string& script) {
    return {"udhcpc", "-f", "-i", link, "-s", script};
}

// Alive and not yet a zombie (an ended client whose parent is gone may wait long to be reaped).
bool alive(pid_t pid) {
    if (::kill(pid, 0) != 0) return false;
    const std::string stat = readFileText("/proc/" + std::to_string(pid) + "/stat");
    const std::size_t close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] != 'Z';
}

bool waitUntilGone(pid_t pid, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (alive(pid)) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

bool readFully(int fd, void* data, std::size_t size) {
    auto* bytes = static_cast<char*>(data);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, bytes + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

int DhcpClient::runningPid(const std::string& link) const {
    const std::string text = readFileText(files_.pidFile(link));
    char* end = nullptr;
    const long pid = std::strtol(text.c_str(), &end, 10);
    if (pid <= 0 || end == text.c_str() || !alive(static_cast<pid_t>(pid))) return -1;
    const std::string proc = "/proc/" + std::to_string(pid);
    std::string expected;
    for (const std::string& arg : commandLine(link, files_.dhcpScriptPath())) expected += arg + '\0';
    struct stat ours {
    }, theirs{};
    if (readFileText(proc + "/cmdline") != expected || ::fstat(namespaceFd_, &ours) != 0 ||
        ::stat((proc + "/ns/net").c_str(), &theirs) != 0 || ours.st_ino != theirs.st_ino ||
        ours.st_dev != theirs.st_dev)
        return -1;
    return static_cast<int>(pid);
}

bool DhcpClient::running(const std::string& link) const {
    return runningPid(link) > 0;
}

bool DhcpClient::start(const std::string& link) const {
    const std::string script = files_.dhcpScript();
    const std::string binary = clientBinary();
    if (script.empty() || binary.empty()) return false;
    const std::vector<std::string> args = commandLine(link, script);
    const std::vector<std::string> env = {kPath, "PRINTER_NET_RESOLV_CONF=" + files_.resolverFile()};
    std::vector<char*> argv, envp;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);

    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) return false;
    const int devNull = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    const pid_t child = devNull < 0 ? -1 : ::fork();
    if (child == 0) {
        // Only async-signal-safe calls from here on: the service has other threads.
        ::close(report[0]);
        if (::setns(namespaceFd_, CLONE_NEWNET) != 0 || ::setsid() < 0) ::_exit(1);
        const pid_t client = ::fork();
        if (client != 0) {
            [[maybe_unused]] ssize_t n = ::write(report[1], &client, sizeof client);
            ::_exit(client < 0 ? 1 : 0);
        }
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        ::signal(SIGPIPE, SIG_DFL);
        ::dup2(devNull, STDIN_FILENO);
        ::dup2(devNull, STDOUT_FILENO);
        ::dup2(devNull, STDERR_FILENO);
        ::execve(binary.c_str(), argv.data(), envp.data());
        const int error = errno;
        [[maybe_unused]] ssize_t n = ::write(report[1], &error, sizeof error);
        ::_exit(127);
    }
    ::close(report[1]);
    if (devNull >= 0) ::close(devNull);
    if (child < 0) {
        ::close(report[0]);
        return false;
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    pid_t client = -1;
    int execError = 0;
    // The pid comes first; then the pipe ends at the exec, or carries the exec's error.
    const bool started = readFully(report[0], &client, sizeof client) && client > 0 &&
                         !readFully(report[0], &execError, sizeof execError);
    ::close(report[0]);
    if (!started) return false;
    if (!replaceFileContents(files_.pidFile(link), std::to_string(client) + "\n", 0644)) {
        ::kill(client, SIGTERM);
        return false;
    }
    return true;
}

bool DhcpClient::stop(const std::string& link) const {
    const int pid = runningPid(link);
    if (pid > 0) {
        ::kill(pid, SIGTERM);
        if (!waitUntilGone(pid, 3s)) {
            ::kill(pid, SIGKILL);
            if (!waitUntilGone(pid, 2s)) return false;
        }
    }
    ::unlink(files_.pidFile(link).c_str());
    return true;
}

}  // namespace platform::net
