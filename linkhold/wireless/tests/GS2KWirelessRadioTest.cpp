// The radio against the module simulator: the connection service, the radio switch, calibration
// and the regulatory domain.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "linkhold/wireless/GS2KWirelessRadio.h"
#include "platform/fs/tests/TempFolder.h"
#include "tools/gs2k-sim/testing/ModuleQuery.h"
#include "tools/gs2k-sim/testing/SimulatorProcess.h"

using namespace linkhold;
using gs2ksim::testing::moduleReply;
using gs2ksim::testing::SimulatorProcess;

namespace {

bool replyHas(const std::string& command, const std::string& text) {
    return moduleReply(command + "\r\n").find(text) != std::string::npos;
}

class RadioTest : public ::testing::Test {
protected:
    void start(const std::vector<std::string>& arguments = {}) {
        sim_ = std::make_unique<SimulatorProcess>(arguments);
        ASSERT_TRUE(sim_->ready());
        radio_ = std::make_unique<GS2KWirelessRadio>();
    }
    void TearDown() override {
        radio_.reset();
        sim_.reset();
    }

    std::unique_ptr<SimulatorProcess> sim_;
    std::unique_ptr<GS2KWirelessRadio> radio_;
};

}  // namespace

TEST_F(RadioTest, ServiceRequestsReportWhatTheServiceDid) {
    start({"--refuse-service=stop"});
    EXPECT_TRUE(radio_->startService());
    EXPECT_FALSE(radio_->stopService());
    EXPECT_EQ(radio_->serviceStatus(), 1u);
}

TEST_F(RadioTest, DisableSwitchesTheRadioOffAndEnableOnAgain) {
    start();
    ASSERT_TRUE(replyHas("AT+WREGDOMAIN=?", "OK"));
    EXPECT_TRUE(radio_->disable());
    EXPECT_EQ(moduleReply("AT+WREGDOMAIN=?\r\n"), "error 21");  // the module is powered down
    EXPECT_FALSE(radio_->calibrate());
    EXPECT_TRUE(radio_->enable());
    EXPECT_TRUE(replyHas("AT+WREGDOMAIN=?", "OK"));
}

TEST_F(RadioTest, EnableFailsWhenTheServiceDoesNotStartButTheRadioIsOn) {
    start({"--refuse-service=start"});
    ASSERT_TRUE(radio_->disable());
    EXPECT_FALSE(radio_->enable());
    EXPECT_TRUE(replyHas("AT+WREGDOMAIN=?", "OK"));
}

TEST_F(RadioTest, CalibrationRunsOnTheModule) {
    start();
    EXPECT_TRUE(radio_->calibrate());
    EXPECT_TRUE(radio_->calibrate());
    EXPECT_TRUE(replyHas("AT+WLCALSTART=?", "CALIBRATIONS=2"));
}

TEST_F(RadioTest, ACalibrationTheModuleRefusesFails) {
    start({"--error-reply=AT+WLCALSTART"});
    EXPECT_FALSE(radio_->calibrate());
}

TEST_F(RadioTest, OnlyTheDomainsTheModuleKnowsAreSent) {
    start();
    struct Case {
        std::uint32_t domain;
        bool accepted;
        const char* reported;  // the module's domain afterwards
    };
    const Case cases[] = {
        {2, true, "REG_DOMAIN=2"},  {0, true, "REG_DOMAIN=0"},    {1, true, "REG_DOMAIN=1"},
        {3, false, "REG_DOMAIN=1"}, {257, false, "REG_DOMAIN=1"}, {0xFFFFFFFF, false, "REG_DOMAIN=1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.domain);
        EXPECT_EQ(radio_->setRegulatoryDomain(c.domain), c.accepted);
        EXPECT_TRUE(replyHas("AT+WREGDOMAIN=?", c.reported));
    }
}

TEST(RadioWithoutModule, EveryOperationFails) {
    // A printer root with neither the service nor the module's driver.
    const platform::fs::testing::TempFolder temp("wireless-radio");
    const std::filesystem::path& folder = temp.path();
    ::setenv("PRINTER_ROOT", folder.c_str(), 1);
    ::setenv("PRINTER_DEVICE_DIR", (folder / "dev").c_str(), 1);
    {
        GS2KWirelessRadio radio;
        EXPECT_FALSE(radio.startService());
        EXPECT_FALSE(radio.stopService());
        EXPECT_EQ(radio.serviceStatus(), 1u);
        EXPECT_FALSE(radio.enable());
        EXPECT_FALSE(radio.disable());
        EXPECT_FALSE(radio.calibrate());
        EXPECT_FALSE(radio.setRegulatoryDomain(0));
        EXPECT_FALSE(radio.setRadioState(true));
    }
    ::unsetenv("PRINTER_ROOT");
    ::unsetenv("PRINTER_DEVICE_DIR");
}
