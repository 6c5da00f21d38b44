// The property file as other processes leave it: after a normal end, and after being killed at
// any moment while storing.
#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <thread>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "TempPrinterRoot.h"
#include "framework/props/PropertyFile.h"
#include "framework/util/Text.h"

namespace {

const std::wstring kFile = L"\\Store\\Writer.txt";
constexpr int kNumbers = 8;

// Starts the writer with its stdout on a pipe; the pid, and the pipe's read end in *out.
pid_t startWriter(const char* mode, int* out) {
    // Returns -1 when the pipe cannot be made; a failed fork also returns -1 as the pid, which the
    // tests catch with ASSERT_GT.
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return -1;
    const pid_t pid = fork();
    // In the child, stdout becomes the pipe's write end and both original ends are closed, so
    // stdout is the child's only way into the pipe.
    if (pid == 0) {
        dup2(pipeFds[1], STDOUT_FILENO);
        close(pipeFds[0]);
        close(pipeFds[1]);
        const char* path = PRINTER_BINARY_DIR "/tests/property_store_writer";
        execl(path, path, mode, static_cast<char*>(nullptr));
        // Reached only when execl fails; _exit leaves without running the test process's exit
        // handlers in the child.
        _exit(127);
    }
    // The parent drops its write end so that a read sees end of file once the child is gone.
    close(pipeFds[1]);
    *out = pipeFds[0];
    return pid;
}

// True only when data arrives within ms and the first read starts with "ready"; a timeout, a poll
// error, end of file or any other text gives false. At most 15 bytes are read, so the buffer keeps
// its terminating zero.
bool readyWithin(int fd, int ms) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, ms) != 1) return false;
    char buffer[16] = {};
    return read(fd, buffer, sizeof buffer - 1) > 0 && std::string(buffer).rfind("ready", 0) == 0;
}

class WriterProcess : public TempPrinterRoot {};

}  // namespace

// After a normal exit with code 0, each WRITER:N key holds i * 7 + 1 (N3 holds 22), and the text
// value keeps its '=' and '|' signs while keyPart holds the whole key with its names.
TEST_F(WriterProcess, FileWrittenByTheStoreLoadsInAnotherProcess) {
    int out = -1;
    const pid_t pid = startWriter("once", &out);
    ASSERT_GT(pid, 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    close(out);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);

    PropertyFileMap map;
    ASSERT_TRUE(loadPropertyFile(kFile, map));
    for (int i = 0; i < kNumbers; ++i) EXPECT_EQ(map["WRITER:N" + std::to_string(i)].value, std::to_string(i * 7 + 1));
    EXPECT_EQ(map["WRITER:S"].value, "a value = with | signs");
    EXPECT_EQ(map["WRITER:S"].keyPart, "WRITER:S|Writer:Text");
}

TEST_F(WriterProcess, KilledAtRandomMomentsLeavesOldOrNewValues) {
    // The seed goes into every trace, so a failing sequence of delays can be run again.
    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayMs(0, 30);
    // Starts at zero, so the first run accepts any value.
    std::vector<std::uint32_t> lastSeen(kNumbers, 0);

    for (int run = 0; run < 40; ++run) {
        SCOPED_TRACE("seed " + std::to_string(seed) + ", run " + std::to_string(run));
        int out = -1;
        const pid_t pid = startWriter("loop", &out);
        ASSERT_GT(pid, 0);
        // The kill waits for "ready" and then a random 0 to 30 ms, so it lands while the writer is
        // storing. ready is checked only after the kill and waitpid, so no child is left running.
        const bool ready = readyWithin(out, 60000);
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(random)));
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        close(out);
        ASSERT_TRUE(ready);

        PropertyFileMap map;
        // The file must load after every kill, and no value may go back from one run to the next.
        ASSERT_TRUE(loadPropertyFile(kFile, map));
        for (int i = 0; i < kNumbers; ++i) {
            std::uint32_t value = 0;
            ASSERT_TRUE(parseUInt32(map["WRITER:N" + std::to_string(i)].value, value));
            EXPECT_GE(value, lastSeen[i]) << "N" << i;
            lastSeen[i] = value;
        }
    }
    // Over 40 runs, N0 must pass 40, so the writer made progress across the kills.
    EXPECT_GT(lastSeen[0], 40u);
}
