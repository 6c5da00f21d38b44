#pragma once
// For tests: gs2k-sim running in a scratch printer root of its own (PRINTER_ROOT and
// PRINTER_DEVICE_DIR point there, in this process too, while the object lives). The simulator is
// ended and the scratch folder removed when the object goes, also when the test fails, and the
// simulator ends by itself should this process die first.

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/fs/tests/TempFolder.h"

extern char** environ;

namespace gs2ksim::testing {

class SimulatorProcess {
public:
    explicit SimulatorProcess(const std::vector<std::string>& arguments = {}) {
        ::setenv("PRINTER_ROOT", (folder_ / "root").c_str(), 1);
        ::setenv("PRINTER_DEVICE_DIR", (folder_ / "dev").c_str(), 1);
        start(arguments);
    }
    ~SimulatorProcess() {
        stop();
        ::unsetenv("PRINTER_ROOT");
        ::unsetenv("PRINTER_DEVICE_DIR");
    }
    SimulatorProcess(const SimulatorProcess&) = delete;
    SimulatorProcess& operator=(const SimulatorProcess&) = delete;

    bool ready() const { return ready_; }
    pid_t pid() const { return pid_; }
    std::filesystem::path root() const { return folder_ / "root"; }

    // Returns once the simulator is stopped (a signal alone may still leave it a moment to run).
    void pause() {
        ::kill(pid_, SIGSTOP);
        int status = 0;
        ::waitpid(pid_, &status, WUNTRACED);
    }
    void resume() { ::kill(pid_, SIGCONT); }

    // Ends the simulator; true when it exited by itself after SIGTERM.
    bool stop() {
        if (pid_ <= 0) return false;
        ::kill(pid_, SIGCONT);
        ::kill(pid_, SIGTERM);
        int status = 0;
        bool ended = waitFor(std::chrono::seconds(20), status);
        if (!ended) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status, 0);
        }
        pid_ = -1;
        closeFd(output_);
        closeFd(input_);
        return ended && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    // Ends the simulator at once, as a crash would.
    void kill() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    void start(const std::vector<std::string>& arguments) {
        int out[2], in[2];
        if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(in, O_CLOEXEC) != 0) return;
        std::vector<std::string> args = {PRINTER_BINARY_DIR "/bin/gs2k-sim", "--exit-with-stdin"};
        args.insert(args.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        int rc = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        ::close(in[0]);
        output_ = out[0];
        input_ = in[1];
        if (rc != 0) {
            pid_ = -1;
            return;
        }
        ready_ = readReady();
    }

    bool readReady() {
        std::string line;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (line.find('\n') == std::string::npos) {
            auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd waiter{output_, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&waiter, 1, static_cast<int>(left.count())) <= 0) return false;
            char buffer[64];
            ssize_t n = ::read(output_, buffer, sizeof buffer);
            if (n <= 0) return false;
            line.append(buffer, static_cast<std::size_t>(n));
        }
        return line.starts_with("ready\n");
    }

    bool waitFor(std::chrono::milliseconds bound, int& status) {
        auto deadline = std::chrono::steady_clock::now() + bound;
        while (std::chrono::steady_clock::now() < deadline) {
            if (::waitpid(pid_, &status, WNOHANG) == pid_) return true;
            ::usleep(10000);
        }
        return false;
    }

    static void closeFd(int& fd) {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }

    platform::fs::testing::TempFolder temp_{"gs2k-sim"};
    std::filesystem::path folder_ = temp_.path();
    pid_t pid_ = -1;
    int output_ = -1;
    int input_ = -1;
    bool ready_ = false;
};

}  // namespace gs2ksim::testing
