// The program on storage that fails: its printer root a small tmpfs filled to the last block (then
// space freed and the program killed, or ended while still full), and a damaged property file in
// place before a start. The property server listens on its own port, 9102, inside a network
// namespace of the test's; the tmpfs is mounted in a mount namespace of the test process's own, so
// no mount outlives it. Without root, namespaces or mounts the tests skip and say why.
#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "framework/agent/tests/PropertyServerProcess.h"
#include "framework/client/LocalPreferences.h"
#include "framework/client/PICLIF.h"
#include "framework/client/tests/ClientTestSupport.h"
#include "framework/picl/JSONPICL.h"
#include "framework/props/PropertyFile.h"
#include "framework/props/tests/TempPrinterRoot.h"
#include "platform/fs/PrinterFileSystem.h"
#include "platform/fs/tests/TempFolder.h"
#include "platform/ipc/testing/ScopedIpcPrefix.h"
#include "platform/net/testing/TestNetworkNamespace.h"
#include "platform/text/Conversions.h"
#include "skiffpane/app/Startup.h"
#include "skiffpane/app/tests/ChildProcess.h"
#include "skiffpane/tests/QtTestSupport.h"

namespace skiffpane {
namespace {

using namespace std::chrono_literals;
namespace nettest = platform::net::testing;
using clienttest::responseFor;
using testing::Program;
using testing::waitUntil;
using upgrader_sim::testing::UpgraderSimProcess;

const std::string kZones = "E96B0063-C2EF-4545-92E1-AC4990BA1B37:";
const std::string kInfoZone = kZones + "8D6BC3E1-3943-4E0D-97E7-601690F93C1E";
const std::string kRampZone = kZones + "1ACE8409-C525-41D7-89F7-023AD44BBA72";

// Why this process cannot have mounts of its own; empty once it has them.
const std::string& privateMounts() {
    static const std::string why = []() -> std::string {
        if (::geteuid() != 0) return "not root: no tmpfs can be mounted as the printer root";
        if (::unshare(CLONE_NEWNS) != 0) return std::string("no mount namespace of its own: ") + std::strerror(errno);
        if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return std::string("mounts cannot be made private: ") + std::strerror(errno);
        return {};
    }();
    return why;
}

// Writes into the file until not one more byte fits on its file system.
void fill(const std::filesystem::path& file) {
    std::FILE* out = std::fopen(file.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    std::setvbuf(out, nullptr, _IONBF, 0);
    std::string block(65536, '\0');
    for (std::size_t size = block.size(); size > 0;)
        if (std::fwrite(block.data(), 1, size, out) < size) {
            ASSERT_EQ(errno, ENOSPC);
            std::clearerr(out);
            size /= 2;
        }
    std::fclose(out);
}

std::size_t countOf(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

class StorageFaultProgramTest : public TempPrinterRoot {
protected:
    void SetUp() override {
        TempPrinterRoot::SetUp();
        outside_.emplace("skiffpane-storage");  // the server's folder and the output, off the root's disk
        temp_.emplace();
        testing::guiApplication();
        if (const std::string& why = privateMounts(); !why.empty()) GTEST_SKIP() << why;
        if (::mount("tmpfs", root_.c_str(), "tmpfs", 0, "size=4m,mode=0755") != 0)
            GTEST_SKIP() << "no tmpfs can be mounted: " << std::strerror(errno);
        mounted_ = true;
        ns_ = std::make_unique<nettest::TestNetworkNamespace>();
        if (!ns_->ok()) GTEST_SKIP() << ns_->why();
        ASSERT_TRUE(ns_->ip({"link", "set", "lo", "up"}));
        inside_ = std::make_unique<nettest::EnterNetworkNamespace>(ns_->name());
        ASSERT_TRUE(inside_->ok());
        server_ = std::make_unique<PropertyServerProcess>(outside_->string(), "", piclTcpPort);
        ASSERT_TRUE(server_->start()) << server_->error();
    }
    void TearDown() override {
        program_.reset();
        sim_.reset();
        if (server_) server_->stop();
        server_.reset();
        inside_.reset();
        ns_.reset();
        if (mounted_) ::umount2(root_.c_str(), MNT_DETACH);
        temp_.reset();
        TempPrinterRoot::TearDown();
        outside_.reset();
    }

    std::string output() const { return outside_->string() + "/skiffpane.out"; }
    std::string outputText() const { return readBytes(platform::text::toWide(output())); }
    std::string propertyFile() const { return platform::fs::hostPath(appPreferencesPath()); }

    // The program with the printer's address saved, attached to the server.
    static std::string addressLine() {
        using namespace localprefs;
        return makePropertyKey(kPrinterIPAddressGUID, kGroupGUID) + "|" + kGroupName +
               ":Connected Printer IP Address=127.0.0.1\n";
    }

    void start() {
        if (!exists(appPreferencesPath())) {
            ASSERT_TRUE(writePropertyFile(appPreferencesPath(), addressLine()));
        }
        if (!sim_) {
            sim_.emplace();
            ASSERT_TRUE(sim_->ready());
        }
        const std::size_t since = server_->frameCount();
        program_.emplace(output());
        // Only the program connects to this server: its frames are the program's. The debug zones
        // come last: once one is published, a set of any property reaches it.
        const auto attached =
            server_->waitFrame([&](const JSONObject& m) { return responseFor(m, kInfoZone).has_value(); }, since, 30s);
        ASSERT_TRUE(attached) << outputText();
    }

    // Sets one of the program's properties through the server and waits until it is published.
    void set(const std::string& key, const std::string& value) {
        const std::size_t since = server_->frameCount();
        ASSERT_TRUE(server_->step("set Skiffpane " + key + " " + value));
        ASSERT_TRUE(server_->waitFrame(
            [&](const JSONObject& m) {
                const auto r = responseFor(m, key);
                return r && r->value == value;
            },
            since, 30s))
            << outputText();
    }

    std::string stored(const std::string& key) const {
        PropertyFileMap map;
        loadPropertyFile(appPreferencesPath(), map);
        return map.count(key) ? map[key].value : "<none>";
    }

    std::size_t outageLines(const char* how) const {
        return countOf(outputText(), "property store: could not write " + propertyFile() +
                                         ": No space left on device; " + how + "\n");
    }

    platform::ipc::testing::ScopedIpcPrefix prefix_;
    std::optional<platform::fs::testing::TempFolder> outside_;
    std::optional<testing::TestTempFolder> temp_;
    bool mounted_ = false;
    std::unique_ptr<nettest::TestNetworkNamespace> ns_;
    std::unique_ptr<nettest::EnterNetworkNamespace> inside_;
    std::unique_ptr<PropertyServerProcess> server_;
    std::optional<UpgraderSimProcess> sim_;
    std::optional<Program> program_;
};

TEST_F(StorageFaultProgramTest, ValuesSetWhileFullReachTheFileOnceSpaceReturns) {
    ASSERT_NO_FATAL_FAILURE(start());
    set(kInfoZone, "True");
    ASSERT_TRUE(waitUntil([&] { return stored(kInfoZone) == "True"; })) << outputText();

    const auto filler = root_ / "filler";
    ASSERT_NO_FATAL_FAILURE(fill(filler));
    // Answered and published as ever, for a few seconds of sets: said once, not once a try.
    set(kInfoZone, "False");
    for (int n = 0; n < 6; ++n) {
        set(kRampZone, n % 2 ? "False" : "True");
        std::this_thread::sleep_for(500ms);
    }
    EXPECT_EQ(stored(kInfoZone), "True");
    EXPECT_EQ(outageLines("trying again"), 1u) << outputText();

    // Space returns; no further set: the store's own next try writes them, and then a kill.
    std::filesystem::remove(filler);
    const std::string written = "property store: " + propertyFile() + " written again\n";
    ASSERT_TRUE(waitUntil([&] { return outputText().find(written) != std::string::npos; })) << outputText();
    ASSERT_EQ(countOf(outputText(), written), 1u) << outputText();
    ASSERT_TRUE(program_->signal(SIGKILL));
    program_->wait(30s);
    program_.reset();
    EXPECT_EQ(stored(kInfoZone), "False");
    EXPECT_EQ(stored(kRampZone), "False");
    EXPECT_EQ(outageLines("trying again"), 1u) << outputText();
}

TEST_F(StorageFaultProgramTest, AnEndWhileStillFullNamesWhatIsLost) {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(fill(root_ / "filler"));
    set(kInfoZone, "True");
    ASSERT_TRUE(program_->signal(SIGTERM));
    EXPECT_EQ(program_->wait(30s), 0) << outputText();
    EXPECT_EQ(outageLines("values lost"), 1u) << outputText();
}

// Its saved address lies in the damaged file, so the program stays off the server and nothing is
// set: the file is named once, and stays as it is for the store that will keep its readable lines.
TEST_F(StorageFaultProgramTest, ADamagedFileIsNamedOnceAndLeftForItsFirstStore) {
    const std::string lines = addressLine() + kInfoZone + "|Debug Zone:Enable Info Debug Zone=True\n";
    writeBytes(appPreferencesPath(), lines + "\x01");  // cut short: the check value's last byte lost
    UpgraderSimProcess sim;
    ASSERT_TRUE(sim.ready());
    Program program(output());
    const std::string named = "property store: " + propertyFile() + " is damaged: ";
    EXPECT_TRUE(waitUntil([&] { return outputText().find(named) != std::string::npos; })) << outputText();
    ASSERT_TRUE(sim.step("request-close 30000"));
    EXPECT_EQ(program.wait(30s), 0) << outputText();
    EXPECT_EQ(countOf(outputText(), named + "its check value does not match its lines; not loaded"), 1u)
        << outputText();
    EXPECT_EQ(readBytes(appPreferencesPath()), lines + "\x01");
}

}  // namespace
}  // namespace skiffpane
