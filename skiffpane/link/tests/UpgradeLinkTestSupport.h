#pragma once
// Records what the link reports through its callbacks as short lines ("display Failed",
// "progress 6", "repair on", "printer 1.2|XY|EU", "size 1234"), so that tests compare sequences.

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <iterator>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "skiffpane/link/UpgradeCodes.h"
#include "skiffpane/link/UpgradeInterface.h"

namespace skiffpane::testing {

inline std::string displayName(UpgradeDisplay display) {
    static const char* const names[] = {"FileFound",    "InProgress", "Completed",          "Corrupted",
                                        "Incompatible", "Failed",     "SysIntegrityFailed", "NotFound",
                                        "NextBootSafe", "Idle",       "CompletedNoReboot",  "ExitUi"};
    auto value = static_cast<unsigned>(display);
    return value < std::size(names) ? names[value] : "?" + std::to_string(value);
}

class CallbackLog {
public:
    // `check` runs inside every callback (for instance: the record's lock is not held).
    template <typename Link>
    void attach(Link& link, std::function<void()> check = {}) {
        check_ = std::move(check);
        link.setDisplayCallback([this](UpgradeDisplay d) { add("display " + displayName(d)); });
        link.setProgressCallback(
            [this](UpgradeProgressMsg m) { add("progress " + std::to_string(static_cast<int>(m))); });
        link.setPrinterInfoCallback([this](const std::string& v, const std::string& d, const std::string& r) {
            add("printer " + v + "|" + d + "|" + r);
        });
        link.setPackageInfoCallback([this](const std::string& v, const std::string& d, const std::string& r) {
            add("package " + v + "|" + d + "|" + r);
        });
        link.setPackageSizeCallback([this](std::uint32_t size) { add("size " + std::to_string(size)); });
        link.setRepairCallback([this](bool on) { add(on ? "repair on" : "repair off"); });
    }

    void add(const std::string& line) {
        if (check_) check_();
        std::lock_guard guard(lock_);
        lines_.push_back(line);
        added_.notify_all();
    }

    // Waits until `line` has been recorded since the last take (callbacks run on the link's thread).
    bool waitFor(const std::string& line, std::chrono::milliseconds timeout = std::chrono::seconds(30)) {
        std::unique_lock guard(lock_);
        return added_.wait_for(guard, timeout,
                               [&] { return std::find(lines_.begin(), lines_.end(), line) != lines_.end(); });
    }

    // What was recorded since the last take.
    std::vector<std::string> take() {
        std::lock_guard guard(lock_);
        return std::exchange(lines_, {});
    }

    std::vector<std::string> lines() {
        std::lock_guard guard(lock_);
        return lines_;
    }

private:
    std::function<void()> check_;
    std::mutex lock_;
    std::condition_variable added_;
    std::vector<std::string> lines_;
};

}  // namespace skiffpane::testing
