#include "platform/hostname/DeviceHostName.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "platform/fs/tests/TempFolder.h"

namespace {

using platform::hostname::deviceHostName;
using platform::hostname::provisionHostNameKey;
using registry::Access;
using registry::Hive;
using registry::Key;
using registry::Status;

class DeviceHostNameTest : public ::testing::Test {
protected:
    void SetUp() override {
        db_ = registry::Database::open(dir_.path() / "registry.db");
        ASSERT_TRUE(db_);
    }
    void TearDown() override { db_.reset(); }
    void setName(const std::wstring& name) {
        Key key;
        ASSERT_EQ(Key::create(db_, Hive::LocalMachine, L"Ident", key), Status::Ok);
        ASSERT_EQ(key.setString(L"Name", name), Status::Ok);
        ASSERT_EQ(key.flush(), Status::Ok);
    }

    platform::fs::testing::TempFolder dir_{"hostname-test"};
    std::shared_ptr<registry::Database> db_;
};

TEST_F(DeviceHostNameTest, ProvisioningMakesAnEmptyNameOnlyWhereNoneIsKept) {
    EXPECT_EQ(deviceHostName(db_), "");
    Key key;
    ASSERT_EQ(Key::open(db_, Hive::LocalMachine, L"Ident", Access::Read, key), Status::NotFound);

    ASSERT_EQ(provisionHostNameKey(db_), Status::Ok);
    std::wstring name = L"<none>";
    ASSERT_EQ(Key::open(db_, Hive::LocalMachine, L"Ident", Access::Read, key), Status::Ok);
    ASSERT_EQ(key.queryString(L"Name", name), Status::Ok);
    EXPECT_EQ(name, L"");

    setName(L"Druck\u00e9r-7");
    ASSERT_EQ(provisionHostNameKey(db_), Status::Ok);
    EXPECT_EQ(deviceHostName(db_), "Druck\xc3\xa9r-7");
    EXPECT_EQ(deviceHostName(nullptr), "");
}

}  // namespace
