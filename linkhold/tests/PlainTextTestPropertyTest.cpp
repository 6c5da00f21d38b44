#include "linkhold/LinkholdService.h"

#include "linkhold/CredentialProtector.h"

#include <gtest/gtest.h>

#include "linkhold/tests/TestFiles.h"

#include <cstdlib>

namespace {

constexpr const char* kGroup = "AdapterGS2K0";
constexpr const char* kEncryptedKey = "8F851886-96F1-4717-8D21-2D1E223D5574";

class PlainTextTestPropertyTest : public ::testing::Test {
protected:
    void SetUp() override { ::setenv("LINKHOLD_KEY_FILE", (scratch.path() / "machine.key").c_str(), 1); }
    void TearDown() override { ::unsetenv("LINKHOLD_KEY_FILE"); }

    linkhold::testing::ScratchFolder scratch{"plain-text"};
    std::shared_ptr<StringProperty> plain = makeStringProperty(
        "", "DCF34F0D-B6E4-4B1A-A313-B1BD19F71590", "Key in Plain Text (only for auto test)", kGroup, kGroup);
};

TEST_F(PlainTextTestPropertyTest, TheProtectedFormReachesTheTargetAndThePlainTextIsForgotten) {
    struct Case {
        const char* what;
        bool target;
        bool keyUsable;
        bool stored;
    };
    for (const Case& c : {Case{"protected and stored", true, true, true}, Case{"protection fails", true, false, false},
                          Case{"no target", false, true, false}}) {
        SCOPED_TRACE(c.what);
        auto encrypted = makeStringProperty("stored before", kEncryptedKey, "Encrypted Key", kGroup, kGroup);
        int notified = 0;
        encrypted->addSubscriber([&](const std::shared_ptr<Property>&) { ++notified; });
        auto local = makePropertyTable();
        if (c.target) local->addProperty(encrypted);
        if (!c.keyUsable) linkhold::testing::writeFile(scratch.path() / "machine.key", "not a key");

        plain->loadValueString("hunter2");
        linkhold::storeProtectedText(*local, plain, kEncryptedKey);
        EXPECT_EQ(plain->getValueString(), "");
        if (c.stored) {
            EXPECT_EQ(notified, 1);
            EXPECT_EQ(linkhold::WindowsCredentialProtector().unprotectText(encrypted->getValue()), "hunter2");
        } else {
            EXPECT_EQ(notified, 0);
            EXPECT_EQ(encrypted->getValue(), "stored before");
        }
        std::filesystem::remove(scratch.path() / "machine.key");
    }
}

}  // namespace
