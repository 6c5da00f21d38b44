#pragma once
// Runs a program to its end, as the benchmarks of the whole glyphcast program do.

#include <spawn.h>
#include <sys/wait.h>

// True when the program ran and ended with the expected exit code.
inline bool SpawnAndWait(char* const argv[], char* const envp[], int expectedExit = 0) {
    pid_t pid = 0;
    int status = 0;
    return posix_spawn(&pid, argv[0], nullptr, nullptr, argv, envp) == 0 && waitpid(pid, &status, 0) >= 0 &&
           WIFEXITED(status) && WEXITSTATUS(status) == expectedExit;
}
