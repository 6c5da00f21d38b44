#include "platform/net/testing/TestNetworkNamespace.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace platform::net::testing {

namespace {

using namespace std::chrono_literals;

constexpr const char* kPrefix = "lhtest-";

void removeNamespacesOfDeadTests() {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/run/netns", ec)) {
        std::string name = entry.path().filename().string();
        if (name.rfind(kPrefix, 0) != 0) continue;
        pid_t owner = static_cast<pid_t>(std::atol(name.c_str() + std::char_traits<char>::length(kPrefix)));
        if (owner > 0 && ::kill(owner, 0) != 0 && errno == ESRCH) runProgram({"ip", "netns", "del", name});
    }
}

// Spawns the program with stdout to outFd (or /dev/null) and stderr to /dev/null; -1 on failure.
pid_t spawn(const std::vector<std::string>& argv, int outFd, int errFd) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (outFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, outFd, STDOUT_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    if (errFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, errFd, STDERR_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    int rc = ::posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

bool waitForExit(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::vector<std::string> matches(const std::string& text, const std::regex& pattern, const std::string& format) {
    std::vector<std::string> out;
    for (std::sregex_iterator it(text.begin(), text.end(), pattern), end; it != end; ++it)
        out.push_back(it->format(format));
    return out;
}

}  // namespace

bool runProgram(const std::vector<std::string>& argv) {
    pid_t pid = spawn(argv, -1, -1);
    return pid > 0 && waitForExit(pid);
}

std::optional<std::string> programOutput(const std::vector<std::string>& argv) {
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) return std::nullopt;
    pid_t pid = spawn(argv, pipeFds[1], -1);
    ::close(pipeFds[1]);
    std::string out;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR))
        if (n > 0) out.append(buffer, static_cast<std::size_t>(n));
    ::close(pipeFds[0]);
    if (pid <= 0 || !waitForExit(pid)) return std::nullopt;
    return out;
}

TestNetworkNamespace::TestNetworkNamespace() {
    static std::atomic<int> counter{0};
    name_ = kPrefix + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    removeNamespacesOfDeadTests();
    if (!runProgram({"ip", "netns", "add", name_})) {
        why_ = "cannot create network namespaces here (ip netns add failed; root and iproute2 needed)";
        return;
    }
    created_ = true;
    if (!ip({"link", "add", "va", "type", "veth", "peer", "name", "vb"}) || !ip({"link", "set", "va", "up"}) ||
        !ip({"link", "set", "vb", "up"})) {
        why_ = "cannot create a veth pair inside the test namespace";
        return;
    }
    ok_ = true;
}

TestNetworkNamespace::~TestNetworkNamespace() {
    if (!created_) return;
    endProcessesInside();
    runProgram({"ip", "netns", "del", name_});
}

void TestNetworkNamespace::endProcessesInside() const {
    for (int signal : {SIGTERM, SIGKILL}) {
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        for (;;) {
            const auto listed = programOutput({"ip", "netns", "pids", name_});
            std::istringstream pids(listed.value_or(""));
            std::vector<pid_t> alive;
            for (long pid; pids >> pid;)
                if (pid > 1 && pid != ::getpid() && ::kill(static_cast<pid_t>(pid), signal) == 0)
                    alive.push_back(static_cast<pid_t>(pid));
            // Children of this process are reaped here; the others by their own parents.
            for (pid_t pid : alive) ::waitpid(pid, nullptr, WNOHANG);
            if (alive.empty()) return;
            if (std::chrono::steady_clock::now() >= deadline) break;
            std::this_thread::sleep_for(20ms);
        }
    }
}

bool TestNetworkNamespace::ip(const std::vector<std::string>& args) const {
    std::vector<std::string> argv = {"ip", "-n", name_};
    argv.insert(argv.end(), args.begin(), args.end());
    return runProgram(argv);
}

bool TestNetworkNamespace::moveLink(const std::string& link, const TestNetworkNamespace& to) const {
    return ip({"link", "set", link, "netns", to.name()});
}

std::vector<std::string> TestNetworkNamespace::addresses(const std::string& link) const {
    const auto json = programOutput({"ip", "-n", name_, "-j", "-4", "addr", "show", "dev", link});
    static const std::regex local(R"re("local":"([0-9.]+)","prefixlen":([0-9]+))re");
    return matches(json.value_or(""), local, "$1/$2");
}

std::vector<std::string> TestNetworkNamespace::defaultRoutes() const {
    const auto json = programOutput({"ip", "-n", name_, "-j", "-4", "route", "show", "default"});
    static const std::regex route(R"re("dst":"default","gateway":"([0-9.]+)","dev":"([^"]+)")re");
    return matches(json.value_or(""), route, "via $1 dev $2");
}

std::string TestNetworkNamespace::hardwareAddress(const std::string& link) const {
    const auto json = programOutput({"ip", "-n", name_, "-j", "link", "show", "dev", link});
    static const std::regex address(R"re("address":"([0-9a-f:]+)")re");
    const auto found = matches(json.value_or(""), address, "$1");
    return found.empty() ? std::string() : found.front();
}

EnterNetworkNamespace::EnterNetworkNamespace(const std::string& name) {
    home_ = ::open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
    int target = ::open(("/run/netns/" + name).c_str(), O_RDONLY | O_CLOEXEC);
    if (home_ >= 0 && target >= 0) entered_ = ::setns(target, CLONE_NEWNET) == 0;
    if (target >= 0) ::close(target);
}

EnterNetworkNamespace::~EnterNetworkNamespace() {
    if (entered_ && ::setns(home_, CLONE_NEWNET) != 0)
        std::abort();  // a test thread left in the namespace would touch it by mistake
    if (home_ >= 0) ::close(home_);
}

BackgroundProgram::BackgroundProgram(const std::vector<std::string>& argv, const std::string& logFile) {
    int log = ::open(logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    pid_ = spawn(argv, log, log);
    if (log >= 0) ::close(log);
}

bool BackgroundProgram::running() {
    if (pid_ <= 0 || ended_) return false;
    if (::waitpid(pid_, nullptr, WNOHANG) == pid_) ended_ = true;
    return !ended_;
}

BackgroundProgram::~BackgroundProgram() {
    if (!running()) return;
    ::kill(pid_, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (running() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(10ms);
    if (running()) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
}

}  // namespace platform::net::testing
