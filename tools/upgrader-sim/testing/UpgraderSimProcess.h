#pragma once
// For tests: the upgrader simulator as a child process, fed one step at a time on its standard
// input, or run over a whole script. The child inherits the environment, so the test's
// UPGRADE_IPC_PREFIX applies to it.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace upgrader_sim::testing {

inline std::string simulatorPath() {
    return std::string(PRINTER_BINARY_DIR) + "/bin/upgrader-sim";
}

class UpgraderSimProcess {
public:
    // Starts the simulator reading steps from standard input and waits until it is ready.
    explicit UpgraderSimProcess(std::vector<std::string> arguments = {},
                                std::chrono::milliseconds timeout = std::chrono::seconds(30)) {
        start(std::move(arguments));
        while (auto line = readLine(timeout)) {
            if (*line == "ready") {
                ready_ = true;
                break;
            }
        }
    }

    ~UpgraderSimProcess() {
        if (pid_ > 0) finish();
        if (out_ >= 0) ::close(out_);
    }

    UpgraderSimProcess(const UpgraderSimProcess&) = delete;
    UpgraderSimProcess& operator=(const UpgraderSimProcess&) = delete;

    bool ready() const { return ready_; }
    pid_t pid() const { return pid_; }
    const std::vector<std::string>& notes() const { return notes_; }

    // Runs one step; true when the simulator reports it passed. Lines it printed in between (indented
    // notes) are kept in notes().
    bool step(const std::string& line, std::chrono::milliseconds timeout = std::chrono::seconds(30)) {
        notes_.clear();
        std::string text = line + "\n";
        if (in_ < 0 || ::write(in_, text.data(), text.size()) != static_cast<ssize_t>(text.size())) return false;
        while (auto reply = readLine(timeout)) {
            if (reply->rfind("ok ", 0) == 0) return true;
            if (reply->rfind("FAILED ", 0) == 0) {
                notes_.push_back(*reply);
                return false;
            }
            notes_.push_back(*reply);
        }
        return false;
    }

    // Waits for the next line the simulator prints.
    std::optional<std::string> readLine(std::chrono::milliseconds timeout) {
        auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            auto newline = buffer_.find('\n');
            if (newline != std::string::npos) {
                std::string line = buffer_.substr(0, newline);
                buffer_.erase(0, newline + 1);
                return line;
            }
            auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0 || out_ < 0) return std::nullopt;
            pollfd fd{out_, POLLIN, 0};
            if (::poll(&fd, 1, static_cast<int>(left.count())) <= 0) return std::nullopt;
            char chunk[512];
            ssize_t n = ::read(out_, chunk, sizeof chunk);
            if (n <= 0) return std::nullopt;
            buffer_.append(chunk, static_cast<std::size_t>(n));
        }
    }

    // Ends it abruptly, as a crash would.
    void kill() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
        closeInput();
    }

    // Closes its input, so that it ends after the steps it has; its exit status (-1 when killed).
    int finish(std::chrono::milliseconds timeout = std::chrono::seconds(30)) {
        closeInput();
        if (pid_ <= 0) return -1;
        auto deadline = std::chrono::steady_clock::now() + timeout;
        int status = 0;
        while (::waitpid(pid_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() >= deadline) {
                kill();
                return -1;
            }
            // Drain what it still prints, so that it never blocks on a full pipe.
            readLine(std::chrono::milliseconds(10));
        }
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Runs the simulator to its end with `arguments`; its exit status and everything it printed.
    static int run(std::vector<std::string> arguments, std::vector<std::string>* output = nullptr) {
        UpgraderSimProcess process(std::move(arguments), Unwaited{});
        std::vector<std::string> lines;
        while (auto line = process.readLine(std::chrono::seconds(30))) lines.push_back(*line);
        if (output) *output = lines;
        return process.finish();
    }

private:
    struct Unwaited {};
    UpgraderSimProcess(std::vector<std::string> arguments, Unwaited) { start(std::move(arguments)); }

    void start(std::vector<std::string> arguments) {
        // A simulator that ended must fail the next step, not end the test with SIGPIPE.
        ::signal(SIGPIPE, SIG_IGN);
        int input[2];
        int output[2];
        if (::pipe2(input, O_CLOEXEC) != 0) return;
        if (::pipe2(output, O_CLOEXEC) != 0) {
            ::close(input[0]);
            ::close(input[1]);
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
        std::string path = simulatorPath();
        std::vector<char*> argv{path.data()};
        for (std::string& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, path.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(input[0]);
        ::close(output[1]);
        in_ = input[1];
        out_ = output[0];
    }

    void closeInput() {
        if (in_ >= 0) ::close(in_);
        in_ = -1;
    }

    pid_t pid_ = -1;
    int in_ = -1;
    int out_ = -1;
    bool ready_ = false;
    std::string buffer_;
    std::vector<std::string> notes_;
};

}  // namespace upgrader_sim::testing
