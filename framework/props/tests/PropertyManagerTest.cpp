#include "framework/props/PropertyManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "TempPrinterRoot.h"
#include "platform/fs/tests/FileModes.h"
#include "framework/props/PropertyFile.h"
#include "framework/props/UInt32Property.h"

namespace {

const std::wstring kFile = L"\\Store\\TestProperties.txt";
const std::wstring kOverride = L"\\Store\\TestOverride.txt";
constexpr char kLoadingErrorGuid[] = "A32AFFED-7C37-47FE-80DB-B21875E226BD";
constexpr char kErrorGroup[] = "2EBF9DEF-D51C-47FE-935E-5EDCC530B867";
constexpr char kGeneralGroup[] = "99A61D40-20CE-41EA-A579-EB92C6ED94C6";

class PropertyManagerTest : public TempPrinterRoot {
protected:
    std::shared_ptr<PropertyManager> makeManager() {
        return std::make_shared<PropertyManager>(factory_, 251, 251, kFile, kOverride);
    }
    static std::string loadingError(PropertyManager& manager) {
        return manager.findProperty(kLoadingErrorGuid, kErrorGroup)->getValueString();
    }
    static void writeLines(const std::wstring& path, const std::string& lines) {
        ASSERT_TRUE(writePropertyFile(path, lines));
    }
    static std::string fileLines(const std::wstring& path) {
        const auto text = readPropertyFile(path);
        EXPECT_EQ(text.state, PropertyFileState::Good);
        return text.lines;
    }
    static std::string valueIn(const std::wstring& path, const std::string& key) {
        PropertyFileMap map;
        loadPropertyFile(path, map);
        return map.count(key) ? map[key].value : "<none>";
    }

    std::shared_ptr<ThreadFactory> factory_ = std::make_shared<ThreadFactory>(251);
};

int notifications(const std::shared_ptr<Property>& property, std::vector<std::string>& seen) {
    property->addSubscriber([&seen](std::shared_ptr<Property> p) { seen.push_back(p->getValueString()); });
    return 0;
}

}  // namespace

TEST_F(PropertyManagerTest, WithoutFileLoadingFailsAndDefaultsStay) {
    auto manager = makeManager();
    EXPECT_EQ(loadingError(*manager), "True");
    auto number = makeUInt32Property(5u, "N", "Number", "G", "Group");
    EXPECT_TRUE(manager->addPersistentProperty(number));
    EXPECT_EQ(number->getValue(), 5u);
    auto fileName = manager->findProperty("CD31503F-4949-40E1-BA2C-B2A88CF420F0", kGeneralGroup);
    ASSERT_TRUE(fileName);
    EXPECT_EQ(fileName->getValueString(), "\\Store\\TestProperties.txt");
    EXPECT_TRUE(manager->findProperty("C8B8886D-A101-47A9-BC60-477938C53648", kGeneralGroup));
    EXPECT_TRUE(manager->findProperty("DDF2926A-0A65-4196-88FE-5858BC957E0B", kGeneralGroup));
    EXPECT_FALSE(manager->findProperty("0D9B0F83-2282-4728-A78E-FE2FF4E3A13C", kGeneralGroup));
}

TEST_F(PropertyManagerTest, StoredValueAppliedSilentlyAndOnlyToPersistentProperties) {
    writeLines(kFile, "G:N|Group:Number=42\nG:S|Group:Text=stored\nG:T|Group:Plain=zzz\n");
    auto manager = makeManager();
    EXPECT_EQ(loadingError(*manager), "False");

    std::vector<std::string> seen;
    auto number = makeUInt32Property(5u, "N", "Number", "G", "Group");
    notifications(number, seen);
    EXPECT_TRUE(manager->addPersistentProperty(number));
    EXPECT_EQ(number->getValue(), 42u);
    EXPECT_TRUE(seen.empty());

    auto plain = makeStringProperty("default", "T", "Plain", "G", "Group");
    EXPECT_TRUE(manager->addProperty(plain));
    EXPECT_EQ(plain->getValueString(), "default");

    // A second property with the same identity gets nothing.
    auto twin = makeUInt32Property(9u, "N", "Number", "G", "Group");
    EXPECT_FALSE(manager->addPersistentProperty(twin));
    EXPECT_EQ(twin->getValue(), 9u);
    manager->flushStores();
    EXPECT_EQ(fileLines(kFile), "G:N|Group:Number=42\nG:S|Group:Text=stored\nG:T|Group:Plain=zzz\n");
    twin->setValue(10);
    manager->flushStores();
    EXPECT_EQ(valueIn(kFile, "G:N"), "42");  // the twin has no store subscriber

    // The held value was used up: a later property of that key keeps its own value.
    manager->removeProperty("G:N");
    auto again = makeUInt32Property(1u, "N2", "Number", "G", "Group");
    EXPECT_TRUE(manager->addPersistentProperty(again));
    EXPECT_EQ(again->getValue(), 1u);
}

TEST_F(PropertyManagerTest, ChangesAreStoredOnlyWhenTheValueChanges) {
    writeLines(kFile, "G:A|Group:A=1\nG:B|Group:B=x\n");
    auto manager = makeManager();
    auto a = makeUInt32Property(0u, "A", "A", "G", "Group");
    auto b = makeStringProperty("", "B", "B", "G", "Group");
    manager->addPersistentProperty(a);
    manager->addPersistentProperty(b);
    a->setValue(2);
    b->setValue("y=z");
    manager->flushStores();
    EXPECT_EQ(fileLines(kFile), "G:A|Group:A=2\nG:B|Group:B=y=z\n");

    // Marker written behind the manager's back: a store of A would overwrite it.
    writeLines(kFile, "G:A|Group:A=marker\nG:B|Group:B=y=z\n");
    a->setValue(2);
    b->setValueString("y=z");
    manager->flushStores();
    EXPECT_EQ(valueIn(kFile, "G:A"), "marker");
}

TEST_F(PropertyManagerTest, LineBreakInValueKeepsThePreviousLine) {
    writeLines(kFile, "G:S|Group:S=before\n");
    auto manager = makeManager();
    auto s = makeStringProperty("", "S", "S", "G", "Group");
    manager->addPersistentProperty(s);
    s->setValue("two\nlines");
    s->setValue("carriage\rreturn");
    manager->flushStores();
    EXPECT_EQ(fileLines(kFile), "G:S|Group:S=before\n");
    s->setValue("after");
    manager->flushStores();
    EXPECT_EQ(fileLines(kFile), "G:S|Group:S=after\n");
}

TEST_F(PropertyManagerTest, StoreTriggerWritesEveryPersistentPropertyInOrder) {
    auto manager = makeManager();
    auto first = makeUInt32Property(1u, "P1", "First", "G", "Group");
    auto second = makeStringProperty("two", "P2", "Second", "G", "Group");
    manager->addPersistentProperty(first);
    manager->addPersistentProperty(second);
    auto trigger = manager->findProperty("DDF2926A-0A65-4196-88FE-5858BC957E0B", kGeneralGroup);
    ASSERT_TRUE(trigger);
    EXPECT_EQ(trigger->getValueString(), "False");
    trigger->setValueString("False");
    manager->flushStores();
    EXPECT_FALSE(exists(kFile));
    trigger->setValueString("True");
    manager->flushStores();
    EXPECT_EQ(trigger->getValueString(), "True");
    const std::string general = std::string(kGeneralGroup);
    EXPECT_EQ(fileLines(kFile), general +
                                    ":CD31503F-4949-40E1-BA2C-B2A88CF420F0|General:Name of Property File="
                                    "\\Store\\TestProperties.txt\n" +
                                    general +
                                    ":C8B8886D-A101-47A9-BC60-477938C53648|General:Name of Property "
                                    "Override File=\\Store\\TestOverride.txt\n"
                                    "G:P1|Group:First=1\nG:P2|Group:Second=two\n");
}

std::string withCheck(const std::string& lines) {
    const std::uint16_t crc = crc16Maxim(lines);
    return lines + static_cast<char>(crc & 0xFF) + static_cast<char>(crc >> 8);
}

std::size_t countOf(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// A file edited, cut or overwritten behind the program's back fails its load and is named; the first
// store keeps its well-formed lines (a hand-written SSID among them) and its bytes once beside it.
TEST_F(PropertyManagerTest, DamagedFileKeepsItsReadableLinesAndItsBytesOnce) {
    const std::string lines = "G:A|Group:A=7\nG:S|Group:SSID=hand written\n";
    const std::string whole = withCheck(lines);
    const struct {
        const char* what;
        std::string bytes;
        const char* reason;
        std::string kept;
    } cases[] = {
        {"a line edited by hand", withCheck(lines).replace(lines.find("hand w"), 6, "Hand W"),
         "its check value does not match its lines", "G:A|Group:A=7\nG:S|Group:SSID=Hand Written\n"},
        {"cut short", whole.substr(0, whole.size() - 8), "its check value does not match its lines", "G:A|Group:A=7\n"},
        {"random bytes", std::string("\x93\x01junk\xff\nG:A|Group:A=9\n\x02\x7f|\n=\x0a\x11", 30),
         "its check value does not match its lines", "G:A|Group:A=9\n"},
        {"empty", "", "it is empty", ""},
        {"a line that cannot be read", withCheck("G:A|Group:A=7\nno bar here\n"), "line 2 cannot be read",
         "G:A|Group:A=7\n"},
    };
    const std::wstring copy = damagedCopyOf(kFile);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeBytes(kFile, c.bytes);
        ::testing::internal::CaptureStderr();
        {
            auto manager = makeManager();
            EXPECT_EQ(loadingError(*manager), "True");
            auto a = makeUInt32Property(1u, "A", "A", "G", "Group");
            auto n = makeUInt32Property(0u, "N", "N", "G", "Group");
            manager->addPersistentProperty(a);
            manager->addPersistentProperty(n);
            EXPECT_EQ(a->getValue(), 1u);
            n->setValue(5);
            manager->flushStores();
            EXPECT_EQ(fileLines(kFile), c.kept + "G:N|Group:N=5\n");
            EXPECT_EQ(readBytes(copy), c.bytes);
            // Once: the file is whole again, and its next store keeps no copy.
            std::filesystem::remove(platform::fs::hostPath(copy));
            n->setValue(6);
            manager->flushStores();
            EXPECT_FALSE(exists(copy));
        }
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(countOf(said, "is damaged"), 1u) << said;
        EXPECT_EQ(countOf(said, std::string(c.reason) + "; not loaded"), 1u) << said;

        // The next start has the lines that could be read.
        auto manager = makeManager();
        EXPECT_EQ(loadingError(*manager), "False");
        EXPECT_EQ(valueIn(kFile, "G:S"), c.kept.find("SSID") != std::string::npos ? "Hand Written" : "<none>");
        EXPECT_EQ(valueIn(kFile, "G:N"), "6");
    }
}

// A write that fails is tried again on its own until it succeeds, said once when it starts failing
// and once when it is written; at the end, what could not be written is named.
TEST_F(PropertyManagerTest, FailedWriteIsTriedAgainOnItsOwnAndSaidOncePerOutage) {
    writeLines(kFile, "G:A|Group:A=1\n");
    // A folder in the way of the temporary file: every write fails until it goes.
    const std::filesystem::path obstacle = platform::fs::hostPath(kFile) + ".tmp";
    std::filesystem::create_directories(obstacle / "x");
    ::testing::internal::CaptureStderr();
    {
        auto manager = makeManager();
        auto a = makeUInt32Property(0u, "A", "A", "G", "Group");
        manager->addPersistentProperty(a);
        for (std::uint32_t value = 2; value <= 20; ++value) {
            a->setValue(value);
            if (value % 8 == 0) manager->flushStores();  // tried, and waiting
        }
        manager->flushStores();
        EXPECT_EQ(valueIn(kFile, "G:A"), "1");
        std::filesystem::remove_all(obstacle);
        // No further set: the store's own next try writes the newest value.
        for (int i = 0; i < 600 && valueIn(kFile, "G:A") != "20"; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(valueIn(kFile, "G:A"), "20");

        // A second outage that lasts to the end.
        std::filesystem::create_directories(obstacle / "x");
        a->setValue(21);
        manager->flushStores();
    }
    std::filesystem::remove_all(obstacle);
    const std::string said = ::testing::internal::GetCapturedStderr();
    const std::string file = platform::fs::hostPath(kFile);
    EXPECT_EQ(countOf(said, "property store: could not write " + file + ": Is a directory; trying again\n"), 2u)
        << said;
    EXPECT_EQ(countOf(said, "property store: " + file + " written again\n"), 1u) << said;
    EXPECT_EQ(countOf(said, "property store: could not write " + file + ": Is a directory; values lost\n"), 1u) << said;
    EXPECT_EQ(countOf(said, file), 4u) << said;
    EXPECT_EQ(valueIn(kFile, "G:A"), "20");
}

TEST_F(PropertyManagerTest, OverrideMergedWrittenThenRemoved) {
    writeLines(kFile, "G:A|Group:A=1\nG:B|Group:B=2\n");
    writeLines(kOverride, "G:B|Group:B=20\nG:Z|Group:Z=99\n");
    auto manager = makeManager();
    EXPECT_EQ(loadingError(*manager), "False");
    EXPECT_FALSE(exists(kOverride));
    // Written by the load itself, before any store thread work.
    EXPECT_EQ(fileLines(kFile), "G:A|Group:A=1\nG:B|Group:B=20\n");
    auto b = makeUInt32Property(0u, "B", "B", "G", "Group");
    auto z = makeUInt32Property(0u, "Z", "Z", "G", "Group");
    manager->addPersistentProperty(b);
    manager->addPersistentProperty(z);
    EXPECT_EQ(b->getValue(), 20u);
    EXPECT_EQ(z->getValue(), 0u);  // keys the property file lacks are ignored
}

TEST_F(PropertyManagerTest, BadOverrideKeptAndBadPropertyFileKeepsOverride) {
    writeLines(kFile, "G:A|Group:A=1\n");
    writeBytes(kOverride, "G:A|Group:A=5\nxx");
    {
        auto manager = makeManager();
        EXPECT_EQ(loadingError(*manager), "False");
    }
    EXPECT_TRUE(exists(kOverride));
    writeLines(kOverride, "G:A|Group:A=5\n");
    writeBytes(kFile, "junk");
    {
        auto manager = makeManager();
        EXPECT_EQ(loadingError(*manager), "True");
    }
    EXPECT_TRUE(exists(kOverride));
}

TEST_F(PropertyManagerTest, LoadTriggerReloadsTheFile) {
    writeLines(kFile, "G:A|Group:A=1\n");
    auto manager = makeManager();
    auto a = makeUInt32Property(0u, "A", "A", "G", "Group");
    manager->addPersistentProperty(a);
    manager->flushStores();
    writeLines(kFile, "G:A|Group:A=2\n");
    std::vector<std::string> seen;
    notifications(a, seen);
    manager->loadPropertiesTrigger()->setValue(true);
    EXPECT_EQ(a->getValue(), 2u);
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(manager->loadPropertiesTrigger()->getValueString(), "True");

    writeBytes(kFile, "junk");
    manager->loadPropertiesTrigger()->setValue(true);
    EXPECT_EQ(manager->loadPropertiesTrigger()->getValueString(), "False");
    EXPECT_EQ(loadingError(*manager), "True");
}

TEST_F(PropertyManagerTest, RemovalByWorkerThenDoneEvent) {
    auto manager = makeManager();
    for (const char* guid : {"1", "2"}) manager->addProperty(makeStringProperty("", guid, "n", "G", "g"));
    manager->addProperty(makeStringProperty("", "1", "n", "H", "h"));
    manager->startWorker();

    auto done = makeSharedSimpleEvent(false);
    manager->removeProperty(manager->findProperty("1", "G"), done);
    ASSERT_TRUE(done->waitFor(60000));
    EXPECT_FALSE(manager->findProperty("1", "G"));
    EXPECT_TRUE(manager->findProperty("2", "G"));

    // An empty GUID stands for its whole group; a property not in the table still sets the event.
    auto groupDone = makeSharedSimpleEvent(false);
    manager->removeProperty(makeStringProperty("", "", "n", "G", "g"), groupDone);
    ASSERT_TRUE(groupDone->waitFor(60000));
    EXPECT_FALSE(manager->findProperty("2", "G"));
    EXPECT_TRUE(manager->findProperty("1", "H"));

    auto absentDone = makeSharedSimpleEvent(false);
    manager->removeProperty(makeStringProperty("", "none", "n", "X", "x"), absentDone);
    EXPECT_TRUE(absentDone->waitFor(60000));
    manager->removeProperty(manager->findProperty("1", "H"), nullptr);
}

TEST_F(PropertyManagerTest, QueuedRemovalWaitersReleasedAtDestruction) {
    auto done = makeSharedSimpleEvent(false);
    {
        auto manager = makeManager();  // worker never started
        manager->addProperty(makeStringProperty("", "1", "n", "G", "g"));
        manager->removeProperty(manager->findProperty("1", "G"), done);
    }
    EXPECT_TRUE(done->waitFor(0));
}

TEST_F(PropertyManagerTest, QueuedStoresWrittenAtDestructionAndLoadBack) {
    std::vector<std::shared_ptr<UInt32Property>> numbers;
    {
        auto manager = makeManager();
        for (int i = 0; i < 20; ++i) {
            numbers.push_back(makeUInt32Property(0u, "N" + std::to_string(i), "n", "G", "g"));
            manager->addPersistentProperty(numbers.back());
        }
        for (std::uint32_t round = 1; round <= 50; ++round)
            for (auto& n : numbers) n->setValue(round);
    }
    // The properties outlive the manager: a change now reaches nobody.
    numbers[0]->setValue(1000);
    auto manager = makeManager();
    EXPECT_EQ(loadingError(*manager), "False");
    for (int i = 0; i < 20; ++i) {
        auto n = makeUInt32Property(0u, "N" + std::to_string(i), "n", "G", "g");
        manager->addPersistentProperty(n);
        EXPECT_EQ(n->getValue(), 50u) << i;
    }
}

TEST_F(PropertyManagerTest, ATemporaryLeftByAKilledWriteIsRemovedAtStart) {
    // A process killed between writing the new file and renaming it over the old one leaves this.
    const std::wstring temporary = kFile + L".tmp";
    writeLines(kFile, "G:A|Group:A=1\n");
    for (const bool fileLoads : {true, false}) {
        SCOPED_TRACE(fileLoads ? "beside a good file" : "beside a damaged file");
        if (!fileLoads) writeBytes(kFile, "damaged");
        writeBytes(temporary, "G:A|Group:A=2\n");
        auto manager = makeManager();
        EXPECT_FALSE(exists(temporary));
        auto a = makeUInt32Property(0u, "A", "A", "G", "Group");
        manager->addPersistentProperty(a);
        EXPECT_EQ(a->getValue(), fileLoads ? 1u : 0u);  // the temporary is never read
    }
}

// What decides the next start's values is made owner-writable only, whatever the umask (which is
// the process's: nothing else of this test program runs meanwhile).
TEST_F(PropertyManagerTest, FilesAndFoldersMadeOwnerWritableOnlyUnderAnOpenUmask) {
    using platform::fs::testing::modeOf;
    const platform::fs::testing::ScopedUmask open(0);
    const std::wstring file = L"\\Store\\Settings\\Props.txt";
    const auto setOnce = [&](std::uint32_t value) {
        auto manager = std::make_shared<PropertyManager>(factory_, 251, 251, file, L"");
        auto n = makeUInt32Property(0u, "N", "N", "G", "Group");
        manager->addPersistentProperty(n);
        n->setValue(value);
    };
    setOnce(1);
    const std::string host = platform::fs::hostPath(file);
    EXPECT_EQ(modeOf(host), 0644u);
    EXPECT_EQ(modeOf((root_ / "store").string()), 0755u);
    EXPECT_EQ(modeOf((root_ / "store" / "settings").string()), 0755u);

    writeBytes(file, "damaged by hand");
    setOnce(2);
    EXPECT_EQ(modeOf(host), 0644u);
    EXPECT_EQ(modeOf(platform::fs::hostPath(damagedCopyOf(file))), 0644u);
}
