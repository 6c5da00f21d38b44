// The wireless layer as the property server sees it: networks with odd names published intact and
// withdrawn again. A configuration submitted by another component is the program's to show
// (linkhold/tests/end_to_end/test_wireless.py), with the module's join as the adapter's link.
#include <gtest/gtest.h>

#include "framework/agent/tests/PropertyServerProcess.h"
#include "linkhold/wireless/GS2KWirelessScanner.h"
#include "linkhold/wireless/WirelessProperties.h"
#include "linkhold/wireless/tests/ServerLink.h"
#include "platform/ipc/testing/ScopedIpcPrefix.h"
#include "tools/gs2k-sim/testing/SimulatorProcess.h"

using namespace linkhold;
using namespace linkhold::testing;
using gs2ksim::testing::SimulatorProcess;

namespace {

// Both simulators in one printer root, and a component connected to the property server.
class WirelessEndToEnd : public ::testing::Test {
protected:
    void start(const std::vector<std::string>& moduleArguments) {
        sim_ = std::make_unique<SimulatorProcess>(moduleArguments);
        ASSERT_TRUE(sim_->ready());
        server_ = std::make_unique<PropertyServerProcess>(sim_->root().parent_path().string());
        ASSERT_TRUE(server_->start()) << server_->error();
        manager_ = std::make_shared<PublishingPropertyManager>(factory_, 251, 251, L"\\Store\\LinkholdProperties.ini",
                                                               L"\\Store\\LinkholdOverrideProperties.ini");
        link_ = std::make_unique<ServerLink>(manager_, factory_);
        ASSERT_TRUE(link_->connect());
    }
    void TearDown() override {
        link_.reset();
        manager_.reset();
        if (server_) {
            EXPECT_EQ(server_->stop(), 0) << server_->error();
        }
        server_.reset();
        sim_.reset();
    }

    bool published(const std::string& key, const std::string& value, std::size_t since,
                   const std::string& status = statusSuccessful) {
        return server_->waitFrame([&](const JSONObject& m) { return carries(m, key, value, status); }, since)
            .has_value();
    }

    platform::ipc::testing::ScopedIpcPrefix ipc_;
    std::shared_ptr<ThreadFactory> factory_ = std::make_shared<ThreadFactory>(253);
    std::unique_ptr<SimulatorProcess> sim_;
    std::unique_ptr<PropertyServerProcess> server_;
    std::shared_ptr<PublishingPropertyManager> manager_;
    std::unique_ptr<ServerLink> link_;
};

}  // namespace

TEST_F(WirelessEndToEnd, ThePropertyServerSeesNetworksComeAndGo) {
    start({"--odd-ssids"});
    auto scanner = makeGS2KWirelessScanner(manager_);
    const std::string entry = std::string(kAllSsidsGroup) + ":";
    const std::pair<std::string, std::string> networks[] = {
        {entry + "VORNE-LAB", "VORNE-LAB"},
        {entry + "VORNE-LAB%3A5G", "VORNE-LAB:5G"},
        {std::string("VORNE-LAB%3A5G:") + wireless_property::kSignalQuality.guid, "72"},
        {std::string("VORNE-LAB:") + wireless_property::kSignalQuality.guid, "100"},
        {entry + "Say \"hi\"", "Say \"hi\""},
        {std::string("Say \"hi\":") + wireless_property::kAuthentication.guid, "WPA2PSK"},
        {entry + "Caf\xc3\xa9", "Caf\xc3\xa9"},
    };
    std::size_t since = server_->frameCount();
    scanner->refresh();
    for (const auto& [key, value] : networks) EXPECT_TRUE(published(key, value, since)) << key;

    sim_->kill();
    since = server_->frameCount();
    scanner->refresh();
    for (const auto& [key, value] : networks)
        EXPECT_TRUE(published(key, "", since, statusPropertyNoLongerAvailable)) << key;
}
