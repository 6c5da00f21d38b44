#include "linkhold/dnssd/DnsServiceAdvertiser.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <unistd.h>

#include "linkhold/dnssd/DnssdLibrary.h"
#include "linkhold/dnssd/tests/FakeDnssd.h"
#include "linkhold/dnssd/tests/FakeDnssdModule.h"
#include "platform/fs/tests/TempFolder.h"
#include "platform/text/Conversions.h"
#include "platform/hostname/DeviceHostName.h"
#include "platform/ndis/ServiceControl.h"
#include "platform/ndis/Win32Error.h"
#include "platform/ndis/tests/ControlPeer.h"

namespace {

using fake_dnssd::fakeLibrary;
using fake_dnssd::fakeState;
using linkhold::WindowsDnsServiceAdvertiser;
using linkhold::dnssd::DnssdLibrary;
using namespace std::chrono_literals;

class DnsServiceAdvertiserTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fakeLibrary().loaded());
        fakeState().reset();
        registry_ = registry::Database::open(dir_.path() / "registry.db");
        setHostName(L"P123");
    }
    void TearDown() override { registry_.reset(); }
    void setHostName(const std::wstring& name) {
        registry::Key key;
        ASSERT_EQ(registry::Key::create(registry_, registry::Hive::LocalMachine, L"Ident", key), registry::Status::Ok);
        ASSERT_EQ(key.setString(L"Name", name), registry::Status::Ok);
        ASSERT_EQ(key.flush(), registry::Status::Ok);
    }
    fake_dnssd::State& fake() { return fakeState(); }

    platform::fs::testing::TempFolder dir_{"dnssd-test"};
    std::shared_ptr<registry::Database> registry_;
};

TEST_F(DnsServiceAdvertiserTest, RegistersOnceWithTheServiceDescriptionAndProcessesTheFirstResult) {
    WindowsDnsServiceAdvertiser advertiser(fakeLibrary(), registry_);
    EXPECT_EQ(advertiser.hostName(), "P123");
    advertiser.advertise("P");
    ASSERT_EQ(fake().registrations.size(), 1u);
    const fake_dnssd::Registration& r = fake().registrations[0];
    EXPECT_EQ(r.flags, 0u);
    EXPECT_EQ(r.interfaceIndex, 0u);
    EXPECT_EQ(r.name, "P123");
    EXPECT_EQ(r.regtype, "_pdl-datastream._tcp");
    EXPECT_EQ(r.domain, "local");
    EXPECT_FALSE(r.hostGiven);
    EXPECT_EQ(r.portBytes[0], 0x23);  // 9100, network byte order
    EXPECT_EQ(r.portBytes[1], 0x8C);
    EXPECT_EQ(r.txt, std::string("\x0f") + "product=Vorne P");
    EXPECT_FALSE(r.callbackGiven);
    EXPECT_FALSE(r.contextGiven);
    EXPECT_EQ(fake().processed, std::vector<void*>{r.reference});

    // Registered: a new name takes effect only after a withdrawal.
    setHostName(L"P456");
    advertiser.advertise("Q");
    EXPECT_EQ(fake().registrations.size(), 1u);
    advertiser.withdraw();
    EXPECT_EQ(fake().deallocated, std::vector<void*>{r.reference});
    advertiser.withdraw();
    EXPECT_EQ(fake().deallocated.size(), 1u);
    advertiser.advertise("Q");
    ASSERT_EQ(fake().registrations.size(), 2u);
    EXPECT_EQ(fake().registrations[1].name, "P456");
    EXPECT_EQ(fake().registrations[1].txt, std::string("\x0f") + "product=Vorne Q");
}

TEST_F(DnsServiceAdvertiserTest, AFailedRegistrationKeepsNothingAndTheNextAdvertiseTriesAgain) {
    struct Case {
        const char* what;
        std::int32_t result;
        bool reference;
    };
    for (const Case& c : {Case{"refused", -65537, false}, Case{"no reference", 0, false}}) {
        SCOPED_TRACE(c.what);
        fake().reset();
        fake().registerResult = c.result;
        fake().handOutReference = c.reference;
        WindowsDnsServiceAdvertiser advertiser(fakeLibrary(), registry_);
        advertiser.advertise("P");
        advertiser.withdraw();
        EXPECT_TRUE(fake().processed.empty());
        EXPECT_TRUE(fake().deallocated.empty());

        fake().registerResult = 0;
        fake().handOutReference = true;
        advertiser.advertise("P");
        EXPECT_EQ(fake().registrations.size(), 2u);
        EXPECT_EQ(fake().live, 1);
    }
    EXPECT_EQ(fake().live, 0);  // each advertiser ended its registration when it went
}

TEST_F(DnsServiceAdvertiserTest, AResultThatDoesNotComeIsNotWaitedForAndTheRegistrationStands) {
    fake().resultReady = false;
    {
        WindowsDnsServiceAdvertiser advertiser(fakeLibrary(), registry_, 20ms);
        advertiser.advertise("P");
        EXPECT_TRUE(fake().processed.empty());
        EXPECT_EQ(fake().live, 1);
    }
    EXPECT_EQ(fake().deallocated.size(), 1u);
    EXPECT_EQ(fake().live, 0);
}

TEST_F(DnsServiceAdvertiserTest, TheTxtStringHoldsAtMost255BytesAndNeverAPartCharacter) {
    struct Case {
        const char* what;
        std::string product;
        std::size_t textBytes;
    };
    const std::string prefix = "product=Vorne ";  // 14 bytes
    for (const Case& c : {Case{"empty", "", 14}, Case{"fits exactly", std::string(241, 'p'), 255},
                          Case{"cut", std::string(300, 'p'), 255},
                          Case{"two-byte character across the limit", std::string(240, 'p') + "\xc3\xa9", 254},
                          Case{"two-byte character at the end", std::string(239, 'p') + "\xc3\xa9", 255}}) {
        SCOPED_TRACE(c.what);
        const std::string record = linkhold::advertisedTxtRecord(c.product);
        ASSERT_EQ(record.size(), c.textBytes + 1);
        EXPECT_EQ(static_cast<unsigned char>(record[0]), c.textBytes);
        EXPECT_EQ(record.substr(1), (prefix + c.product).substr(0, c.textBytes));
    }
}

// A DNS label holds 63 bytes; the library refuses a longer instance name, which would leave the
// printer unadvertised without a word.
TEST_F(DnsServiceAdvertiserTest, AHostNameADnsLabelCannotHoldIsAdvertisedUnderItsLongestValidPrefix) {
    struct Case {
        const char* what;
        std::string hostName;
        std::size_t advertisedBytes;
    };
    for (const Case& c : {Case{"63 bytes", std::string(63, 'h'), 63}, Case{"64 bytes", std::string(64, 'h'), 64 - 1},
                          Case{"long", std::string(200, 'h'), 63},
                          Case{"two-byte character across the limit", std::string(62, 'h') + "\xc3\xa9", 62},
                          Case{"two-byte character at the end", std::string(61, 'h') + "\xc3\xa9", 63},
                          Case{"three-byte character across the limit", std::string(61, 'h') + "\xe2\x82\xac", 61}}) {
        SCOPED_TRACE(c.what);
        fake().reset();
        setHostName(platform::text::toWide(c.hostName));
        WindowsDnsServiceAdvertiser advertiser(fakeLibrary(), registry_);
        advertiser.advertise("P");
        ASSERT_EQ(fake().registrations.size(), 1u);
        EXPECT_EQ(fake().registrations[0].name, c.hostName.substr(0, c.advertisedBytes));
        EXPECT_EQ(fake().live, 1);
    }
}

TEST(DnssdLibrary, WithoutTheLibraryOrItsEntryPointsNothingIsAdvertisedAndAMissingOneIsReportedOnce) {
    struct Case {
        const char* what;
        const char* module;
        bool reported;
    };
    for (const Case& c : {Case{"missing library", "/nonexistent/libdns_sd.so.1", true},
                          Case{"library without the entry points", "libm.so.6", false}}) {
        SCOPED_TRACE(c.what);
        DnssdLibrary library(c.module);
        ::testing::internal::CaptureStderr();
        linkhold::dnssd::DNSServiceRef reference = nullptr;
        EXPECT_EQ(library.DNSServiceRegister(&reference, 0, 0, "n", "_pdl-datastream._tcp", "local", nullptr, 0, 0,
                                             nullptr, nullptr, nullptr),
                  linkhold::dnssd::kDNSServiceErr_ServiceNotRunning);
        EXPECT_EQ(library.DNSServiceProcessResult(reference), linkhold::dnssd::kDNSServiceErr_ServiceNotRunning);
        EXPECT_EQ(library.DNSServiceRefSockFD(reference), -1);
        library.DNSServiceRefDeallocate(reference);
        WindowsDnsServiceAdvertiser(library, nullptr).advertise("P");
        const std::string said = ::testing::internal::GetCapturedStderr();
        if (c.reported) {
            EXPECT_NE(said.find("not advertised"), std::string::npos) << said;
            EXPECT_EQ(said.find("not advertised"), said.rfind("not advertised")) << said;
        } else {
            EXPECT_EQ(said, "");
        }
    }
}

TEST(DnsServiceAdvertiserRestart, StopsThenStartsTheServiceAndStartsNothingAfterAFailedStop) {
    using platform::ndis::kIoctlServiceStart;
    using platform::ndis::kIoctlServiceStop;
    namespace win32 = platform::ndis::win32;
    struct Case {
        const char* what;
        std::uint32_t stopError;
        std::uint32_t startError;
        bool restarted;
        std::vector<std::uint32_t> codes;
    };
    for (const Case& c :
         {Case{"both succeed", win32::Success, win32::Success, true, {kIoctlServiceStop, kIoctlServiceStart}},
          Case{"stop fails", win32::GenFailure, win32::Success, false, {kIoctlServiceStop}},
          Case{"start fails", win32::Success, win32::NotReady, false, {kIoctlServiceStop, kIoctlServiceStart}}}) {
        SCOPED_TRACE(c.what);
        std::mutex lock;
        std::vector<std::uint32_t> codes;
        bool empty = true;
        platform::ndis::testing::ControlPeer peer("DNS1", [&](platform::ndis::ControlRequest& request) {
            std::lock_guard guard(lock);
            codes.push_back(request.code);
            empty = empty && request.input.empty() && request.output.empty();
            platform::ndis::peer::ControlAnswer answer;
            answer.error = request.code == kIoctlServiceStop ? c.stopError : c.startError;
            return answer;
        });
        WindowsDnsServiceAdvertiser advertiser(fakeLibrary(), nullptr);
        EXPECT_EQ(advertiser.restartService(), c.restarted);
        std::lock_guard guard(lock);
        EXPECT_EQ(codes, c.codes);
        EXPECT_TRUE(empty);
    }
    // A device folder without "DNS1:".
    platform::ndis::testing::ControlPeer other(
        "GCM1", [](platform::ndis::ControlRequest&) { return platform::ndis::peer::ControlAnswer(); });
    EXPECT_FALSE(WindowsDnsServiceAdvertiser(fakeLibrary(), nullptr).restartService());
}

}  // namespace
