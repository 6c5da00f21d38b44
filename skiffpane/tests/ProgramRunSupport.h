#pragma once
// For tests that run the program on the upgrader simulator alone (no property server): a printer
// root, a temporary folder and a name prefix for the upgrader's objects of the test's own, with
// $XDG_RUNTIME_DIR unset unless the test sets it; and the instance lock as another process sees it.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>

#include "framework/props/tests/TempPrinterRoot.h"
#include "platform/fs/tests/TempFolder.h"
#include "platform/ipc/testing/ScopedIpcPrefix.h"
#include "skiffpane/app/tests/ChildProcess.h"
#include "tools/upgrader-sim/testing/UpgraderSimProcess.h"

namespace skiffpane::testing {

// The process that holds a record lock on the file; 0 when none does (or there is no file).
inline pid_t lockHolder(const std::string& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    const bool held = ::fcntl(fd, F_GETLK, &whole) == 0 && whole.l_type != F_UNLCK;
    ::close(fd);
    return held ? whole.l_pid : 0;
}

template <typename Condition>
bool waitUntil(Condition condition, std::chrono::milliseconds timeout = std::chrono::seconds(30)) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

inline unsigned modeOf(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

class ProgramRunTest : public TempPrinterRoot {
protected:
    void SetUp() override {
        TempPrinterRoot::SetUp();
        temp_.emplace();
        outputs_.emplace("skiffpane-out");
        if (const char* runtime = std::getenv("XDG_RUNTIME_DIR")) runtime_ = runtime;
        ::unsetenv("XDG_RUNTIME_DIR");
        sim_.emplace();
        ASSERT_TRUE(sim_->ready());
    }
    void TearDown() override {
        sim_.reset();
        if (runtime_) ::setenv("XDG_RUNTIME_DIR", runtime_->c_str(), 1);
        runtimeFolder_.reset();
        outputs_.reset();
        temp_.reset();
        TempPrinterRoot::TearDown();
    }

    // $XDG_RUNTIME_DIR set to a folder of the test's own, as the system makes it (owner-only).
    void useRuntimeFolder() {
        runtimeFolder_.emplace("runtime");
        std::filesystem::permissions(runtimeFolder_->path(), std::filesystem::perms::owner_all);
        ::setenv("XDG_RUNTIME_DIR", runtimeFolder_->string().c_str(), 1);
    }

    std::string output(const std::string& name = "skiffpane.out") const { return (outputs_->path() / name).string(); }
    static std::string text(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Asked by the upgrader to close, the screens say so and the program ends with 0.
    void closesWithTheScreens(ChildProcess& program, const std::string& output) {
        ASSERT_TRUE(sim_->step("request-close 30000")) << text(output);
        ASSERT_TRUE(sim_->step("expect-command UiExiting 30000")) << text(output);
        EXPECT_EQ(program.wait(std::chrono::seconds(30)), 0) << text(output);
    }

    std::optional<upgrader_sim::testing::UpgraderSimProcess> sim_;

private:
    platform::ipc::testing::ScopedIpcPrefix prefix_;
    std::optional<TestTempFolder> temp_;
    std::optional<platform::fs::testing::TempFolder> outputs_;
    std::optional<platform::fs::testing::TempFolder> runtimeFolder_;
    std::optional<std::string> runtime_;
};

}  // namespace skiffpane::testing
