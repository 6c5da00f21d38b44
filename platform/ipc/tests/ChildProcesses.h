#pragma once
// For tests: the child processes a test started, killed and waited for when the test asks or ends.

#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <vector>

namespace platform::ipc::testing {

class ChildProcesses {
public:
    ChildProcesses() = default;
    ~ChildProcesses() {
        for (pid_t pid : std::vector<pid_t>(pids_)) kill(pid);
    }
    ChildProcesses(const ChildProcesses&) = delete;
    ChildProcesses& operator=(const ChildProcesses&) = delete;

    void add(pid_t pid) {
        if (pid > 0) pids_.push_back(pid);
    }
    void kill(pid_t pid) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        std::erase(pids_, pid);
    }

private:
    std::vector<pid_t> pids_;
};

}  // namespace platform::ipc::testing
