// The profile file: its exact text for every kind of profile, read back by a strict JSON reader,
// and how it is saved around the connection service.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "framework/props/tests/TempPrinterRoot.h"
#include "linkhold/wireless/AlgorithmNames.h"
#include "linkhold/wireless/WirelessProfile.h"
#include "linkhold/wireless/WirelessRadio.h"
#include "platform/fs/PrinterFileSystem.h"

using namespace linkhold;

namespace {

const std::wstring kPath = kWirelessProfilePath;

std::string profileBytes() {
    std::ifstream in(platform::fs::hostPath(kPath), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Records what it was asked and what the profile file held when the service started.
class RecordingRadio : public WirelessRadio {
public:
    bool startService() override {
        calls.push_back("start");
        fileAtStart = profileBytes();
        return startResult;
    }
    bool stopService() override {
        calls.push_back("stop");
        return stopResult;
    }
    std::uint32_t serviceStatus() override { return 1; }
    bool enable() override { return true; }
    bool disable() override { return true; }
    bool calibrate() override { return true; }
    bool setRegulatoryDomain(std::uint32_t) override { return true; }

    bool startResult = true;
    bool stopResult = true;
    std::vector<std::string> calls;
    std::string fileAtStart;
};

// What python3's strict JSON reader makes of the file: the output of the expression, given the
// parsed document as `d`, or "error" when the file does not parse.
std::string pythonReads(const std::string& hostPath, const std::string& expression) {
    const std::string command =
        "python3 -c 'import json,sys\ntry:\n  d=json.load(open(sys.argv[1],encoding=\"utf-8\"))\n"
        "except Exception:\n  print(\"error\"); sys.exit()\nprint(" +
        expression + ")' '" + hostPath + "'";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    std::string out;
    std::array<char, 256> chunk;
    while (pipe && std::fgets(chunk.data(), chunk.size(), pipe.get()) != nullptr) out += chunk.data();
    if (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

std::string hex(const std::string& bytes) {
    std::string out;
    char digits[3];
    for (unsigned char c : bytes) {
        std::snprintf(digits, sizeof digits, "%02x", c);
        out += digits;
    }
    return out;
}

class ProfileFileTest : public TempPrinterRoot {
protected:
    std::string host() const { return platform::fs::hostPath(kPath); }

    RecordingRadio radio;
};

struct ProfileCase {
    const char* what;
    std::shared_ptr<ProfileDocument> profile;
    const char* text;
};

std::vector<ProfileCase> profileCases() {
    return {
        {"open station", std::make_shared<WirelessProfile>(kPath, "Guest", "OPEN", "NONE"),
         R"({"STA": {"Authentication": "OPEN","Encryption": "NONE","StaSSID": "Guest"},"mode": "STA"})"},
        {"personal station",
         std::make_shared<SecuredWirelessProfile>(kPath, "VORNE-LAB", "WPA2PSK", "AES", "AQIDBA==", 1),
         R"({"STA": {"Authentication": "WPA2PSK","Encryption": "AES","Key": "AQIDBA==","KeyIndex": 1,"StaSSID": "VORNE-LAB"},"mode": "STA"})"},
        {"PEAP station",
         std::make_shared<EnterpriseWirelessProfile>(kPath, "Warehouse", "WPA2", "AES", 26, "alice", "cGFzcw=="),
         R"({"STA": {"Authentication": "WPA2","EAP": "peap","Encryption": "AES","InnerAuth": 26,"Password": "cGFzcw==","StaSSID": "Warehouse","UserName": "alice"},"mode": "STA"})"},
        {"TLS station",
         std::make_shared<EnterpriseWirelessProfile>(kPath, "Warehouse", "WPA", "TKIP", 13,
                                                     "/Store/CertificateStore/ca.pem", "/Store/CertificateStore/me.pem",
                                                     "/Store/CertificateStore/me.key"),
         R"({"STA": {"Authentication": "WPA","CACert": "/Store/CertificateStore/ca.pem","ClientCert": "/Store/CertificateStore/me.pem","ClientKey": "/Store/CertificateStore/me.key","EAP": "tls","Encryption": "TKIP","InnerAuth": 13,"StaSSID": "Warehouse"},"mode": "STA"})"},
        {"access point", std::make_shared<WirelessProfile>(kPath, "DIRECT-VORNE", "WPA2PSK", "AES", 6, "c2VjcmV0"),
         R"({"LAP": {"APAuthentication": 7,"APChannel": 6,"APCipher": 4,"APSSID": "DIRECT-VORNE","APWPAPassPhrase": "c2VjcmV0"},"mode": "LAP"})"},
        {"access point, names not in the tables",
         std::make_shared<WirelessProfile>(kPath, "DIRECT-VORNE", "wpa2psk", "CCMP", 11, ""),
         R"({"LAP": {"APAuthentication": 1,"APChannel": 11,"APCipher": 0,"APSSID": "DIRECT-VORNE","APWPAPassPhrase": ""},"mode": "LAP"})"},
    };
}

}  // namespace

TEST_F(ProfileFileTest, EveryKindOfProfileWritesExactlyItsMembers) {
    for (const ProfileCase& c : profileCases()) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.profile->save(radio));
        EXPECT_EQ(readBytes(kPath), c.text);
        EXPECT_EQ(pythonReads(host(), "d[\"mode\"], sorted(d)"),
                  c.profile->findMember("mode")->stringValue + " " +
                      (c.profile->findMember("STA") ? "['STA', 'mode']" : "['LAP', 'mode']"));
    }
}

TEST_F(ProfileFileTest, TextsThatWouldEndAJsonStringReadBackUnchanged) {
    const std::vector<std::string> names = {
        "Say \"hi\"",  "back\\slash", "tab\there", "line\r\nbreak", std::string("ctl\x01\x1f", 5),
        "Caf\xc3\xa9", "a:b/c",
    };
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        EnterpriseWirelessProfile profile(kPath, name, "WPA2", "AES", 26, name, "cGFzcw==");
        ASSERT_TRUE(profile.save(radio));
        EXPECT_EQ(pythonReads(host(), "d[\"STA\"][\"StaSSID\"].encode(\"utf-8\").hex()"), hex(name));
        EXPECT_EQ(pythonReads(host(), "d[\"STA\"][\"UserName\"].encode(\"utf-8\").hex()"), hex(name));
    }
}

TEST_F(ProfileFileTest, MembersAccumulateAndReplaceByKey) {
    WirelessProfile profile(kPath, "Guest", "OPEN", "NONE");
    profile.setMember("STA", JSONObject::fromMembers({{"Encryption", JSONValue("WEP")}, {"Extra", JSONValue(5)}}));
    profile.setMember("Other", JSONObject::fromMembers({{"x", JSONValue(1)}}));
    EXPECT_EQ(
        profile.text(),
        R"({"Other": {"x": 1},"STA": {"Authentication": "OPEN","Encryption": "WEP","Extra": 5,"StaSSID": "Guest"},"mode": "STA"})");
    ASSERT_NE(profile.findMember("mode"), nullptr);
    EXPECT_EQ(profile.findMember("mode")->stringValue, "STA");
    EXPECT_EQ(profile.findMember("mod"), nullptr);
    EXPECT_EQ(profile.findMember("STA "), nullptr);
}

TEST_F(ProfileFileTest, TheFileIsWrittenWhileTheServiceIsStopped) {
    writeBytes(kPath, "old profile");
    WirelessProfile profile(kPath, "Guest", "OPEN", "NONE");
    ASSERT_TRUE(profile.save(radio));
    EXPECT_EQ(radio.calls, (std::vector<std::string>{"stop", "start"}));
    EXPECT_EQ(radio.fileAtStart, profile.text());
    // Nothing but the profile is left in its folder.
    EXPECT_EQ(platform::fs::listFolder(std::filesystem::path(host()).parent_path()),
              std::vector<std::string>{"wirelessprofile.json"});
}

TEST_F(ProfileFileTest, AServiceThatWillNotStopLeavesTheFileAlone) {
    writeBytes(kPath, "old profile");
    radio.stopResult = false;
    EXPECT_FALSE(WirelessProfile(kPath, "Guest", "OPEN", "NONE").save(radio));
    EXPECT_EQ(radio.calls, std::vector<std::string>{"stop"});
    EXPECT_EQ(readBytes(kPath), "old profile");
}

TEST_F(ProfileFileTest, AFailedWriteKeepsTheOldFileWholeAndStartsTheServiceAgain) {
    writeBytes(kPath, "old profile");
    // The new text cannot be put down beside the profile.
    std::filesystem::create_directories(host() + ".new/blocked");
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(WirelessProfile(kPath, "Guest", "OPEN", "NONE").save(radio));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "linkhold: cannot write " + host() + ": Is a directory; the submitted configuration fails\n");
    EXPECT_EQ(radio.calls, (std::vector<std::string>{"stop", "start"}));
    EXPECT_EQ(readBytes(kPath), "old profile");
}

TEST_F(ProfileFileTest, AServiceThatDoesNotStartAgainFailsTheSave) {
    radio.startResult = false;
    WirelessProfile profile(kPath, "Guest", "OPEN", "NONE");
    EXPECT_FALSE(profile.save(radio));
    EXPECT_EQ(readBytes(kPath), profile.text());
}

TEST(AlgorithmNames, NumbersAndNamesBothWays) {
    EXPECT_EQ(authenticationNumber("WPA2PSK"), 7u);
    EXPECT_EQ(authenticationNumber("WPA_NONE"), 5u);
    EXPECT_EQ(authenticationNumber(""), 1u);
    EXPECT_EQ(cipherNumber("WEP"), 257u);
    EXPECT_EQ(cipherNumber("RSN_USEGROUP"), 256u);
    EXPECT_EQ(cipherNumber("aes"), 0u);
    EXPECT_EQ(authenticationNames().at(6), "WPA2");
    EXPECT_EQ(cipherNames().at(256), "WPA_USEGROUP");  // the first name of the number
    EXPECT_EQ(cipherNames().at(257), "WEP");
    EXPECT_EQ(authenticationNames().count(0), 0u);
    EXPECT_EQ(cipherNames().count(3), 0u);
    for (const auto& [name, number] : authenticationNumbers()) EXPECT_EQ(authenticationNames().at(number), name);
}
