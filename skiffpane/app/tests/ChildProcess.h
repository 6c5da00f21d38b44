#pragma once
// For tests: a program run as a child process with the test's environment, its output appended
// to a file; asked to end (SIGTERM), and killed when it does not, once the object goes unless it
// has ended. TestTempFolder gives a test's programs a temporary folder that goes with the test.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/fs/tests/TempFolder.h"

extern char** environ;

namespace skiffpane::testing {

class ChildProcess {
public:
    // `handOver`, when given, becomes the child's descriptor 3.
    ChildProcess(std::vector<std::string> arguments, const std::string& output, int handOver = -1) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        if (handOver >= 0) posix_spawn_file_actions_adddup2(&actions, handOver, 3);
        std::vector<char*> argv;
        for (std::string& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        if (posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~ChildProcess() {
        if (pid_ <= 0) return;
        // A program that is asked removes what it made (a display server its socket and lock).
        ::kill(pid_, SIGTERM);
        if (wait(std::chrono::seconds(10)) == -1 && pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return pid_ > 0; }
    // Its process id until it has been waited for.
    pid_t pid() const { return pid_; }
    // Sends the signal while the program has not been waited for.
    bool signal(int number) const { return pid_ > 0 && ::kill(pid_, number) == 0; }
    // The exit code once it has ended within the time-out; -1 when it did not (or died of a signal).
    int wait(std::chrono::milliseconds timeout) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        int status = 0;
        while (pid_ > 0) {
            const pid_t done = ::waitpid(pid_, &status, WNOHANG);
            if (done == pid_) {
                pid_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            if (std::chrono::steady_clock::now() >= deadline) return -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return -1;
    }

private:
    pid_t pid_ = -1;
};

// $TMPDIR while it lives: a folder of the test's own, removed with whatever its programs leave
// there (Qt's runtime folder without $XDG_RUNTIME_DIR).
class TestTempFolder {
public:
    TestTempFolder() {
        if (const char* old = std::getenv("TMPDIR")) old_ = old;
        folder_.emplace("skiffpane-test");
        ::setenv("TMPDIR", folder_->string().c_str(), 1);
    }
    ~TestTempFolder() {
        if (old_) {
            ::setenv("TMPDIR", old_->c_str(), 1);
        } else {
            ::unsetenv("TMPDIR");
        }
    }
    TestTempFolder(const TestTempFolder&) = delete;
    TestTempFolder& operator=(const TestTempFolder&) = delete;

private:
    std::optional<std::string> old_;
    std::optional<platform::fs::testing::TempFolder> folder_;
};

// The program itself, bin/skiffpane of the build.
class Program : public ChildProcess {
public:
    explicit Program(const std::string& output)
        : ChildProcess({std::string(PRINTER_BINARY_DIR) + "/bin/skiffpane"}, output) {}
};

}  // namespace skiffpane::testing
