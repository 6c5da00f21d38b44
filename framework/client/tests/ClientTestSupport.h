#pragma once
// What the client tests share: this program's identity in the process-wide record, a printer root
// of the test's own with the manager's property files in it, and a look at the property server's
// frames.

#include <memory>
#include <string>

#include "framework/client/PICLIFConfig.h"
#include "framework/props/PublishingPropertyManager.h"
#include "framework/agent/tests/AgentTestSupport.h"

namespace clienttest {

using namespace std::chrono_literals;
using agenttest::responsesOf;
using agenttest::waitUntil;

inline constexpr char kComponentGUID[] = "38D1431E-6153-4773-8A5C-7BCA173263F7";
inline constexpr char kComponentName[] = "Skiffpane";
inline constexpr wchar_t kPropertyFile[] = L"/store/AppPreferences.ini";
inline constexpr wchar_t kOverrideFile[] = L"/boot/AppPreferencesOverride.ini";

// The last response for the key in the message, if it carries one: what a peer that applies the
// responses in order ends up with. A publication can carry a property twice, its value drained at an
// earlier tick of the period and its newer one.
inline std::optional<PropertyGetResponse> responseFor(const JSONObject& message, const std::string& key) {
    std::optional<PropertyGetResponse> last;
    for (const auto& r : responsesOf(message))
        if (makePropertyKey(r.GUID, r.groupGUID) == key) last = r;
    return last;
}

class ClientTest : public TempPrinterRoot {
protected:
    void SetUp() override {
        TempPrinterRoot::SetUp();
        PICLIFConfig::instance().setComponent(kComponentName, kComponentGUID, kComponentName);
        manager = makeManager();
    }
    void TearDown() override {
        manager.reset();
        TempPrinterRoot::TearDown();
    }

    std::shared_ptr<PublishingPropertyManager> makeManager() {
        return std::make_shared<PublishingPropertyManager>(factory, 251, 251, kPropertyFile, kOverrideFile);
    }

    std::shared_ptr<ThreadFactory> factory = std::make_shared<ThreadFactory>(251);
    std::shared_ptr<PublishingPropertyManager> manager;
};

}  // namespace clienttest
