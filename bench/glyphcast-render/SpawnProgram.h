#pragma once
// Runs a program to its end, as the benchmarks of the whole glyphcast program do.

#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <string>
#include <vector>

extern char** environ;

// True when the program ran and ended with the expected exit code.
inline bool SpawnAndWait(char* const argv[], char* const envp[], int expectedExit = 0) {
    pid_t pid = 0;
    int status = 0;
    return posix_spawn(&pid, argv[0], nullptr, nullptr, argv, envp) == 0 && waitpid(pid, &status, 0) >= 0 &&
           WIFEXITED(status) && WEXITSTATUS(status) == expectedExit;
}

// This process's environment for glyphcast: no GLYPHCAST_ variable of ours, and `add` (NAME=value).
// The entries point into `add` and the environment.
inline std::vector<char*> GlyphcastEnvironment(std::string& add) {
    std::vector<char*> envp;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "GLYPHCAST_", 10) != 0) envp.push_back(*e);
    envp.push_back(add.data());
    envp.push_back(nullptr);
    return envp;
}
