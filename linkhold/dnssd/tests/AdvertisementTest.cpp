#include "linkhold/dnssd/Advertisement.h"

#include <gtest/gtest.h>

#include "framework/props/BoolProperty.h"
#include "linkhold/NetworkAdapter.h"

namespace {

class RecordingAdvertiser : public linkhold::DnsServiceAdvertiser {
public:
    void advertise(const std::string& productName) override { calls.push_back("advertise " + productName); }
    void withdraw() override { calls.push_back("withdraw"); }
    bool restartService() override { return true; }

    std::vector<std::string> calls;
};

TEST(Advertisement, AdvertisedWhileAnyAdapterIsConnected) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, bool>> adapters;  // with an "Is Connected" property
        std::vector<std::string> names;                      // the service's adapters
        const char* call;
    };
    for (const Case& c : {
             Case{"one of two connected", {{"eth0", false}, {"GS2K0", true}}, {"eth0", "GS2K0"}, "advertise P"},
             Case{"all disconnected", {{"eth0", false}, {"GS2K0", false}}, {"eth0", "GS2K0"}, "withdraw"},
             Case{"no adapters", {}, {}, "withdraw"},
             Case{"another adapter's state does not count", {{"eth1", true}}, {"eth0"}, "withdraw"},
         }) {
        SCOPED_TRACE(c.what);
        auto table = makePropertyTable();
        for (const auto& [name, connected] : c.adapters) {
            const std::string group = linkhold::adapterGroupText(name);
            table->addProperty(
                makeBoolProperty(connected, linkhold::adapter_guid::kIsConnected, "Is Connected", group, group));
        }
        RecordingAdvertiser advertiser;
        linkhold::updateAdvertisement(advertiser, *table, c.names, "P");
        EXPECT_EQ(advertiser.calls, std::vector<std::string>{c.call});
    }
}

}  // namespace
