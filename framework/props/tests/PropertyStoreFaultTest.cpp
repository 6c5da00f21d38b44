// Stored values under failing host calls: a file that cannot be read now is never taken for an
// empty one, so no failure of stat, open, read, write, fsync or rename loses a value or makes the
// file shorter; the outage is said once, and an interrupted call is simply made again.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "TempPrinterRoot.h"
#include "framework/props/PropertyFile.h"
#include "framework/props/PropertyManager.h"
#include "framework/props/UInt32Property.h"
#include "platform/fs/tests/FaultyFileCalls.h"

namespace {

using platform::fs::testing::Call;
using platform::fs::testing::containing;
using platform::fs::testing::PathTest;

const std::wstring kFile = L"\\Store\\FaultProperties.txt";
constexpr char kStored[] =
    "G:V1|Group:V1=1\nG:V2|Group:V2=2\nG:V3|Group:V3=3\nG:V4|Group:V4=4\nG:V5|Group:V5=5\nG:V6|Group:V6=6\n";

std::size_t linesOf(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

class StoreUnderFaults : public TempPrinterRoot {
protected:
    void SetUp() override {
        TempPrinterRoot::SetUp();
        ASSERT_TRUE(writePropertyFile(kFile, kStored));
        stored_ = readBytes(kFile);
    }
    std::shared_ptr<PropertyManager> makeManager() {
        return std::make_shared<PropertyManager>(std::make_shared<ThreadFactory>(251), 251, 251, kFile, L"");
    }
    // What the file holds now, read past the failing calls; empty when it does not load.
    static PropertyFileMap onDisk() {
        PropertyFileMap map;
        if (!parsePropertyFile(readBytes(kFile), map)) map.clear();
        return map;
    }
    // Every value stored before, none shorter, and the file whole.
    void expectNothingLost() const {
        const PropertyFileMap map = onDisk();
        for (int i = 1; i <= 6; ++i) {
            const std::string key = "G:V" + std::to_string(i);
            EXPECT_EQ(map.count(key) ? map.at(key).value : "<none>", std::to_string(i)) << key;
        }
        EXPECT_GE(readBytes(kFile).size(), stored_.size());
    }
    static bool holdsNewValue() {
        const PropertyFileMap map = onDisk();
        return map.count("G:N") && map.at("G:N").value == "7";
    }

    std::string stored_;
    platform::fs::testing::FaultyFileCalls calls_;
};

struct Fault {
    Call call;
    int error;
    const char* where;
    PathTest names;
};

std::string nameOf(const Fault& fault) {
    return std::string(platform::fs::testing::nameOf(fault.call)) + "_" + fault.where + "_" +
           strerrorname_np(fault.error);
}

class StoreOutage : public StoreUnderFaults, public ::testing::WithParamInterface<Fault> {};

}  // namespace

// The fault lasts from before the start until the test heals it: the values stay in the file,
// the new one follows on the store's own next try, and stderr has the outage and its end.
TEST_P(StoreOutage, EveryStoredValueIsKeptAndTheOutageSaidOnce) {
    const Fault& fault = GetParam();
    ::testing::internal::CaptureStderr();
    {
        calls_.fail(fault.call, fault.error, fault.names);
        auto manager = makeManager();
        auto n = makeUInt32Property(0u, "N", "N", "G", "Group");
        manager->addPersistentProperty(n);
        n->setValue(7);
        manager->flushStores();
        EXPECT_GT(calls_.failures(), 0);
        expectNothingLost();

        calls_.heal();
        for (int i = 0; i < 400 && !holdsNewValue(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(25));
        EXPECT_TRUE(holdsNewValue());
        expectNothingLost();
    }
    const std::string said = ::testing::internal::GetCapturedStderr();
    const std::string host = platform::fs::hostPath(kFile);
    EXPECT_EQ(linesOf(said), 2u) << said;
    EXPECT_NE(said.find(host + ": " + std::strerror(fault.error)), std::string::npos) << said;
    EXPECT_NE(said.find("property store: " + host + " written again\n"), std::string::npos) << said;
}

namespace {

std::vector<Fault> outages() {
    const PathTest file = containing("faultproperties.txt");
    const PathTest folder = [](const std::string& path) { return path.ends_with("/store"); };
    std::vector<Fault> faults;
    for (const Call call : {Call::Status, Call::Open, Call::Read, Call::Write, Call::Fsync, Call::Rename})
        for (const int error : {EIO, ENOMEM}) faults.push_back({call, error, "file", file});
    faults.push_back({Call::Fsync, EIO, "folderAfterRename", folder});
    return faults;
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(EveryCall, StoreOutage, ::testing::ValuesIn(outages()),
                         [](const ::testing::TestParamInfo<Fault>& info) { return nameOf(info.param); });

TEST_F(StoreUnderFaults, AnInterruptedCallIsMadeAgainAndSaysNothing) {
    for (const Call call : {Call::Status, Call::Open, Call::Read, Call::Write, Call::Fsync, Call::Rename}) {
        SCOPED_TRACE(platform::fs::testing::nameOf(call));
        ASSERT_TRUE(writePropertyFile(kFile, kStored));
        ::testing::internal::CaptureStderr();
        {
            calls_.fail(call, EINTR, containing("faultproperties.txt"), 3);
            auto manager = makeManager();
            auto n = makeUInt32Property(0u, "N", "N", "G", "Group");
            manager->addPersistentProperty(n);
            n->setValue(7);
            manager->flushStores();
            EXPECT_TRUE(holdsNewValue());
            expectNothingLost();
        }
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
        EXPECT_GT(calls_.failures(), 0);
    }
}

// A file that cannot be read at the start is named, not loaded, and not written over.
TEST_F(StoreUnderFaults, AStartThatCannotReadTheFileNamesItAndKeepsItsValues) {
    ::testing::internal::CaptureStderr();
    calls_.fail(Call::Read, EIO, containing("faultproperties.txt"));
    {
        auto manager = makeManager();
        auto v1 = makeUInt32Property(0u, "V1", "V1", "G", "Group");
        manager->addPersistentProperty(v1);
        EXPECT_EQ(v1->getValue(), 0u);  // as for any file that does not load
        EXPECT_EQ(manager->findProperty("A32AFFED-7C37-47FE-80DB-B21875E226BD", "2EBF9DEF-D51C-47FE-935E-5EDCC530B867")
                      ->getValueString(),
                  "True");
    }
    EXPECT_EQ(readBytes(kFile), stored_);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "property store: cannot read " + platform::fs::hostPath(kFile) +
                  ": Input/output error; not loaded; what is set is kept in memory and written once it can be "
                  "read\n");
}

// An override file that cannot be read now is named and kept for the next start, not merged.
TEST_F(StoreUnderFaults, AnOverrideThatCannotBeReadIsKeptForTheNextStart) {
    const std::wstring overrideFile = L"\\Store\\FaultOverride.txt";
    ASSERT_TRUE(writePropertyFile(overrideFile, "G:V1|Group:V1=100\n"));
    const std::string override = readBytes(overrideFile);
    ::testing::internal::CaptureStderr();
    calls_.fail(Call::Read, ENOMEM, containing("faultoverride.txt"));
    {
        auto manager =
            std::make_shared<PropertyManager>(std::make_shared<ThreadFactory>(251), 251, 251, kFile, overrideFile);
        auto v1 = makeUInt32Property(0u, "V1", "V1", "G", "Group");
        manager->addPersistentProperty(v1);
        EXPECT_EQ(v1->getValue(), 1u);
    }
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "property store: cannot read " + platform::fs::hostPath(overrideFile) +
                  ": Cannot allocate memory; not merged, kept for the next start\n");
    calls_.heal();
    EXPECT_EQ(readBytes(overrideFile), override);
    EXPECT_EQ(readBytes(kFile), stored_);
}
