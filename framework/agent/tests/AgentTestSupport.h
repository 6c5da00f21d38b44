#pragma once
// What the agent tests share: a stream that records every frame written to it (and can be told
// to fail writes), messages made from JSON text, and a component on a publishing manager.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "framework/agent/PICLServerAgent.h"
#include "framework/json/JSONParser.h"
#include "framework/picl/JSONPICL.h"
#include "framework/props/PublishingPropertyManager.h"
#include "framework/props/tests/TempPrinterRoot.h"

namespace agenttest {

using namespace std::chrono_literals;

inline constexpr char kComponentGuid[] = "5D1E4F2A-0000-4000-8000-00000000C0DE";
inline constexpr char kComponentName[] = "Agent Test";
inline constexpr char kComponentsGroup[] = "ADC1E631-2C12-4267-B128-95830EC9857D";
inline constexpr char kGeneralGroup[] = "99A61D40-20CE-41EA-A579-EB92C6ED94C6";
inline constexpr char kPeriodGuid[] = "DA821DC5-948D-4659-9B52-177E4C102129";
// Generous bounds for what the publisher does within one period; never tight timing.
inline constexpr auto kMargin = 3000ms;

// A message whose document is the JSON object of the text.
inline std::unique_ptr<JSONPICL> messageFrom(const std::string& json) {
    auto message = makeJSONPICL();
    JSONValue value = parseJSONString(json.c_str());
    EXPECT_TRUE(value.isObject()) << json;
    message->document() = std::move(value.objectValue);
    return message;
}

inline PropertyGetResponseList responsesOf(const JSONObject& document) {
    JSONPICL message;
    message.document() = document;
    PropertyGetResponseList responses;
    message.readGetResponses(responses);
    return responses;
}

inline std::vector<std::string> keysOf(const PropertyGetResponseList& responses) {
    std::vector<std::string> keys;
    for (const auto& r : responses) keys.push_back(makePropertyKey(r.GUID, r.groupGUID));
    return keys;
}

// Frames written to it are kept and can be waited for; reads block until it is closed.
class RecordingStream : public Stream {
public:
    // A scripted write result: the write blocks until the stream is closed, then fails.
    static constexpr int kBlockUntilClosed = -100;

    int read(void*, int) override {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return closed_; });
        return StreamBroken;
    }
    int write(const void* data, int count) override {
        std::unique_lock lock(mutex_);
        ++writeCalls_;
        if (closed_) return StreamBroken;
        if (!results_.empty()) {
            const int result = results_.front();
            results_.pop_front();
            if (result == kBlockUntilClosed) {
                changed_.notify_all();
                changed_.wait(lock, [this] { return closed_; });
                return StreamBroken;
            }
            if (result < 0) return result;
            count = std::min(count, result);
        }
        bytes_.append(static_cast<const char*>(data), static_cast<std::size_t>(count));
        writeTimes_.push_back(std::chrono::steady_clock::now());
        changed_.notify_all();
        return count;
    }
    void close() override {
        std::lock_guard lock(mutex_);
        closed_ = true;
        changed_.notify_all();
    }

    // The results of the next write calls: a negative code, or how many bytes to take.
    void scriptWrites(std::initializer_list<int> results) {
        std::lock_guard lock(mutex_);
        results_.insert(results_.end(), results);
    }
    bool closed() const {
        std::lock_guard lock(mutex_);
        return closed_;
    }
    // When each write that took bytes did so (one frame a write, as the frame codec writes).
    std::vector<std::chrono::steady_clock::time_point> writeTimes() const {
        std::lock_guard lock(mutex_);
        return writeTimes_;
    }
    int writeCalls() const {
        std::lock_guard lock(mutex_);
        return writeCalls_;
    }
    std::vector<JSONObject> frames() const {
        std::lock_guard lock(mutex_);
        return parseFrames();
    }
    // The first frame from index `from` on that satisfies the predicate, waiting up to the time-out.
    std::optional<JSONObject> waitForFrame(std::size_t from, const std::function<bool(const JSONObject&)>& wanted,
                                           std::chrono::milliseconds timeout) const {
        std::unique_lock lock(mutex_);
        std::optional<JSONObject> found;
        changed_.wait_for(lock, timeout, [&] {
            const auto all = parseFrames();
            for (std::size_t i = from; i < all.size(); ++i)
                if (wanted(all[i])) {
                    found = all[i];
                    return true;
                }
            return false;
        });
        return found;
    }
    bool waitForFrameCount(std::size_t count, std::chrono::milliseconds timeout) const {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, timeout, [&] { return parseFrames().size() >= count; });
    }

private:
    // Whole frames only; every frame written must be a JSON object.
    std::vector<JSONObject> parseFrames() const {
        std::vector<JSONObject> frames;
        std::size_t at = 0;
        while (bytes_.size() - at >= 20) {
            std::uint32_t length = 0;
            std::memcpy(&length, bytes_.data() + at + 16, 4);
            if (bytes_.size() - at - 20 < length) break;
            const std::string text = bytes_.substr(at + 20, length);
            JSONValue value = parseJSONString(text.c_str());
            EXPECT_TRUE(value.isObject()) << text;
            frames.push_back(std::move(value.objectValue));
            at += 20 + length;
        }
        return frames;
    }

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::string bytes_;
    std::deque<int> results_;
    std::vector<std::chrono::steady_clock::time_point> writeTimes_;
    int writeCalls_ = 0;
    bool closed_ = false;
};

// Polls the condition until it holds or the time-out passes.
inline bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 10s) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

inline bool hasResponses(const JSONObject& frame) {
    return frame.contains(keyPropertyGetResponses);
}

// A component: the publishing manager with its property files in a printer root of the test's
// own, the component property and (once made) the agent.
class AgentTest : public TempPrinterRoot {
protected:
    void SetUp() override {
        TempPrinterRoot::SetUp();
        manager = std::make_shared<PublishingPropertyManager>(factory, 251, 251, L"\\Store\\AgentTest.txt",
                                                              L"\\Store\\AgentTestOverride.txt");
    }
    void TearDown() override {
        agent.reset();
        manager.reset();
        TempPrinterRoot::TearDown();
    }

    // The keys of every property the component answers for, in the order of a full send.
    std::vector<std::string> allKeys() const {
        PropertyList all;
        manager->getAllProperties(all);
        std::vector<std::string> keys;
        for (const auto& p : all) keys.push_back(p->propertyKey());
        return keys;
    }

    // Switches the "PICL" debug zone through its property, as another component would.
    void setPiclZone(bool on) {
        const auto zone =
            manager->findProperty("E61A6BE6-42F5-4EF9-84F0-3030263CCE3F", "E96B0063-C2EF-4545-92E1-AC4990BA1B37");
        ASSERT_TRUE(zone);
        zone->setValueString(on ? "True" : "False");
    }

    std::shared_ptr<PICLServerAgent> makeAgent() {
        agent = std::make_shared<PICLServerAgent>(manager, factory, 251, component);
        manager->setPublisher(agent);
        return agent;
    }

    std::shared_ptr<ThreadFactory> factory = std::make_shared<ThreadFactory>(253);
    std::shared_ptr<StringProperty> component =
        makeStringProperty("agenttest", kComponentGuid, kComponentName, kComponentsGroup, "Components");
    std::shared_ptr<PublishingPropertyManager> manager;
    std::shared_ptr<PICLServerAgent> agent;
};

}  // namespace agenttest
