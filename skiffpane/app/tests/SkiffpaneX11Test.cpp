// The program on a real X display (a virtual X server of the test's own): the keyboard reaches the
// screens without anybody focusing their window first.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "framework/props/tests/TempPrinterRoot.h"
#include "platform/ipc/testing/ScopedIpcPrefix.h"
#include "platform/text/Conversions.h"
#include "skiffpane/app/tests/ChildProcess.h"
#include "tools/upgrader-sim/testing/UpgraderSimProcess.h"

namespace skiffpane {
namespace {

using namespace std::chrono_literals;
using testing::ChildProcess;
using testing::Program;
using upgrader_sim::testing::UpgraderSimProcess;

bool onPath(const char* program) {
    return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

class SkiffpaneX11Test : public TempPrinterRoot {
protected:
    void SetUp() override {
        TempPrinterRoot::SetUp();
        temp_.emplace();  // after the root, whose sockets' paths must stay short
        for (const char* tool : {"Xvfb", "xdotool"})
            if (!onPath(tool)) GTEST_SKIP() << tool << " is not installed (scripts/install-deps)";
        // The server picks a free display and writes its number into the pipe.
        int pipe[2];
        ASSERT_EQ(::pipe(pipe), 0);
        server_ = std::make_unique<ChildProcess>(
            std::vector<std::string>{"Xvfb", "-displayfd", "3", "-screen", "0", "1024x600x24", "-nolisten", "tcp"},
            log(), pipe[1]);
        ::close(pipe[1]);
        std::string number;
        char c;
        while (::read(pipe[0], &c, 1) == 1 && c != '\n') number += c;
        ::close(pipe[0]);
        ASSERT_FALSE(number.empty()) << readBytes(platform::text::toWide(log()));
        display_ = ":" + number;
        ::setenv("DISPLAY", display_.c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    }
    void TearDown() override {
        server_.reset();
        ::unsetenv("DISPLAY");
        ::unsetenv("QT_QPA_PLATFORM");
        TempPrinterRoot::TearDown();
    }

    std::string log() const { return (root_ / "x11.out").string(); }
    std::string logText() const { return readBytes(platform::text::toWide(log())); }

    // Runs xdotool with the arguments; its exit code.
    int xdotool(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), "xdotool");
        ChildProcess tool(std::move(arguments), log());
        return tool.wait(30s);
    }

    // The first line a command prints (the display is the test's own, in DISPLAY).
    static std::string firstLineOf(const std::string& command) {
        std::string line;
        if (FILE* out = ::popen((command + " 2>/dev/null").c_str(), "r")) {
            for (int c; (c = std::fgetc(out)) != EOF && c != '\n';) line += static_cast<char>(c);
            ::pclose(out);
        }
        return line;
    }

    // Whether the window comes to have the keyboard within the time-out, nobody focusing it.
    static bool takesTheKeyboard(const std::string& window, std::chrono::milliseconds timeout) {
        for (const auto end = std::chrono::steady_clock::now() + timeout; std::chrono::steady_clock::now() < end;
             std::this_thread::sleep_for(100ms))
            if (firstLineOf("xdotool getwindowfocus") == window) return true;
        return false;
    }

    std::optional<testing::TestTempFolder> temp_;
    platform::ipc::testing::ScopedIpcPrefix prefix_;
    std::unique_ptr<ChildProcess> server_;
    std::string display_;
};

TEST_F(SkiffpaneX11Test, ReturnPressesTheFocusedButtonOfAWindowNobodyFocused) {
    UpgraderSimProcess sim;
    ASSERT_TRUE(sim.ready());
    Program program(log());
    ASSERT_TRUE(program.started());
    ASSERT_TRUE(sim.step("post UpgradeFileFound"));
    // Shown once the window is mapped; nothing here clicks or focuses it.
    ASSERT_EQ(xdotool({"search", "--sync", "--onlyvisible", "--classname", "skiffpane"}), 0) << logText();
    const std::string window = firstLineOf("xdotool search --onlyvisible --classname skiffpane");
    ASSERT_FALSE(window.empty()) << logText();
    ASSERT_TRUE(takesTheKeyboard(window, 30s)) << logText();
    // The screen of the posted code follows on the GUI thread, which a loaded machine may keep waiting
    // for seconds; a Return before it shows finds no button, so Return is pressed until the command comes.
    auto started =
        std::async(std::launch::async, [&sim] { return sim.step("expect-command StartUpgrade 60000", 70s); });
    for (const auto end = std::chrono::steady_clock::now() + 60s;
         std::chrono::steady_clock::now() < end && started.wait_for(1s) != std::future_status::ready;)
        ASSERT_EQ(xdotool({"key", "Return"}), 0) << logText();
    EXPECT_TRUE(started.get()) << logText();
}

}  // namespace
}  // namespace skiffpane
