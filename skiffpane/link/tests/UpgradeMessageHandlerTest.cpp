#include "skiffpane/link/UpgradeMessageHandler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "skiffpane/link/tests/UpgradeLinkTestSupport.h"

namespace skiffpane {
namespace {

using Lines = std::vector<std::string>;
using Msg = UpgradeProgressMsg;

// A record lock that checks it is never taken twice, and can be made to refuse.
class TestLock : public RecordLock {
public:
    bool lock() override {
        EXPECT_FALSE(held) << "record lock taken while held";
        if (grants == 0) return false;
        if (grants > 0) --grants;
        held = true;
        return true;
    }
    void unlock() override { held = false; }

    bool held = false;
    int grants = -1;  // holds it still grants; -1 for no limit
};

void setText(char (&field)[kInfoTextSize], const std::string& text) {
    std::memset(field, 0, kInfoTextSize);
    std::memcpy(field, text.data(), std::min(text.size(), kInfoTextSize));
}

// One handler over an in-memory record, as the reader thread drives it.
struct Rig {
    Rig() {
        log.attach(handler, [this] { EXPECT_FALSE(lock.held) << "callback ran under the record lock"; });
        record.packageSize = 1234;
        setText(record.printerVersion, "1.2");
        setText(record.printerDeviceName, "XY");
        setText(record.printerRegion, "EU");
        setText(record.packageVersion, "2.0");
        setText(record.packageDeviceName, "XZ");
        setText(record.packageRegion, "US");
    }

    // Writes codes into the ring as the upgrader does.
    void write(std::initializer_list<int> codes) {
        for (int code : codes) {
            record.messageRing[record.writeIndex] = static_cast<std::uint8_t>(code);
            record.writeIndex = nextRingIndex(record.writeIndex);
        }
    }

    Lines post(std::initializer_list<int> codes) {
        write(codes);
        handler.drainRing(access);
        return log.take();
    }

    // Handles codes that lead to a screen, forgetting what they reported.
    void reach(std::initializer_list<int> codes) {
        for (int code : codes) handler.handleMessage(static_cast<Msg>(code));
        log.take();
    }

    UpgradeSharedMemory record{};
    TestLock lock;
    UpgradeRecord access{record, lock};
    UpgradeMessageHandler handler;
    testing::CallbackLog log;
};

std::string codes(std::initializer_list<int> list) {
    std::string text;
    for (int code : list) text += std::to_string(code) + " ";
    return text;
}

TEST(UpgradeMessageHandler, EveryRingCodeFromTheIdleScreen) {
    struct Case {
        int code;
        Lines expected;
    };
    const Case cases[] = {
        {0, {}},
        {1, {"display Idle"}},  // command codes in the ring change nothing but still report
        {2, {"display Idle"}},
        {3, {"display ExitUi"}},
        {4, {"display FileFound"}},
        {5, {"progress 5", "display InProgress"}},
        {6, {"size 1234", "progress 6", "display InProgress"}},
        {7, {"progress 7", "display InProgress"}},
        {8, {"progress 8", "display InProgress"}},
        {9, {"progress 9", "display InProgress"}},
        {10, {"progress 10", "display InProgress"}},
        {11, {"progress 11", "display InProgress"}},
        {12, {"progress 12", "display InProgress"}},
        {13, {"progress 13", "display InProgress"}},
        {14, {"progress 14", "display InProgress"}},
        {15, {"display Completed"}},
        {16, {"display NotFound"}},
        {17, {"display Failed"}},
        {18, {"display Failed"}},
        {19, {"display NotFound"}},
        {20, {"display Corrupted"}},
        {21, {"display Incompatible"}},
        {22, {"display Failed"}},
        {23, {"display NextBootSafe"}},
        {24, {"display NextBootSafe"}},
        {25, {"display NextBootSafe"}},
        {26, {"display NextBootSafe"}},
        {27, {"display SysIntegrityFailed"}},
        {28, {"printer 1.2|XY|EU"}},  // information only: the screen is left alone
        {29, {"package 2.0|XZ|US"}},
        {30, {"display ExitUi"}},
        {31, {"display Idle"}},
        {32, {"display Idle"}},
        {33, {"display CompletedNoReboot"}},
    };
    for (const Case& c : cases) {
        Rig rig;
        EXPECT_EQ(rig.post({c.code}), c.expected) << "code " << c.code;
    }
    for (int code = 34; code <= 255; ++code) {
        Rig rig;
        EXPECT_EQ(rig.post({code}), Lines{}) << "code " << code;
    }
}

TEST(UpgradeMessageHandler, InformationTextsEndAtTheirNulOrTheirField) {
    Rig rig;
    const std::string full(kInfoTextSize, 'v');
    std::memcpy(rig.record.printerVersion, full.data(), kInfoTextSize);  // no NUL at all
    setText(rig.record.printerDeviceName, "");
    setText(rig.record.printerRegion, "R\xc3\xa9gion");  // UTF-8 passes through as bytes
    rig.record.printerRegion[20] = 'x';                  // beyond the NUL: not part of the text
    rig.record.packageSize = 0xfffffffe;
    EXPECT_EQ(rig.post({28, 6}),
              (Lines{"printer " + full + "||R\xc3\xa9gion", "size 4294967294", "progress 6", "display InProgress"}));
}

TEST(UpgradeMessageHandler, FileFoundDependsOnTheScreenAndTheIntegrityFlag) {
    struct Case {
        std::initializer_list<int> reach;  // codes that lead to the screen
        Lines expected;                    // what code 4 then reports
    };
    const Lines offersUpgrade = {"progress 5", "display FileFound"};
    const Lines repairOnly = {"repair on"};
    const Case cases[] = {
        {{}, {"display FileFound"}},  // Idle
        {{4}, repairOnly},            // file found
        {{5}, repairOnly},            // in progress
        {{15}, repairOnly},           // completed
        {{20}, offersUpgrade},        // corrupted
        {{21}, offersUpgrade},        // incompatible
        {{17}, offersUpgrade},        // failed
        {{27}, repairOnly},           // integrity failed
        {{16}, offersUpgrade},        // not found
        {{23}, repairOnly},           // next boot safe
        {{33}, repairOnly},           // completed, no reboot
        {{3}, repairOnly},            // exit
        // Once integrity failed, the failure screens offer Repair only.
        {{27, 20}, repairOnly},
        {{27, 21}, repairOnly},
        {{27, 17}, repairOnly},
        {{27, 16}, repairOnly},
    };
    for (const Case& c : cases) {
        Rig rig;
        rig.reach(c.reach);
        rig.handler.handleMessage(Msg::MsgUpgradeFileFound);
        EXPECT_EQ(rig.log.take(), c.expected) << "after codes " << codes(c.reach);
    }
}

TEST(UpgradeMessageHandler, UserActionsMoveTheScreensAndChooseTheCommand) {
    struct Case {
        std::initializer_list<int> reach;
        int action;
        Lines expected;
        std::optional<Msg> command;
    };
    const Lines exitUi = {"progress 5", "display ExitUi"};
    const Lines backToIntegrity = {"progress 5", "display SysIntegrityFailed"};
    const Case cases[] = {
        {{4}, 0, {"display InProgress"}, Msg::MsgStartUpgrade},                    // Upgrade
        {{4}, 1, {}, Msg::MsgCancelUpgrade},                                       // Cancel
        {{27, 4}, 2, {"repair off", "display InProgress"}, Msg::MsgStartUpgrade},  // Repair
        {{15}, 3, exitUi, std::nullopt},                                           // OK
        {{27}, 3, backToIntegrity, std::nullopt},
        {{27, 17}, 3, backToIntegrity, std::nullopt},
        {{4}, 4, {}, Msg::MsgCancelUpgrade},  // Close on the file-found screen cancels
        {{17}, 4, exitUi, std::nullopt},      // elsewhere it is OK
        {{}, 4, exitUi, std::nullopt},
        {{27}, 4, backToIntegrity, std::nullopt},
        {{15}, 5, {}, Msg::MsgRebootPrinter},  // Reboot
        {{3}, 6, {}, Msg::MsgUiExiting},       // UiExiting
        {{4}, 7, {}, std::nullopt},
        {{4}, -1, {}, std::nullopt},
    };
    for (const Case& c : cases) {
        Rig rig;
        rig.reach(c.reach);
        auto command = rig.handler.userAction(static_cast<UserAction>(c.action));
        EXPECT_EQ(rig.log.take(), c.expected) << "action " << c.action << " after " << codes(c.reach);
        EXPECT_EQ(command, c.command) << "action " << c.action << " after " << codes(c.reach);
    }
}

TEST(UpgradeMessageHandler, IntegrityFailureIsNeverForgotten) {
    Rig rig;
    rig.reach({27, 4, 5, 15});
    rig.handler.userAction(UserAction::ActionOK);
    rig.handler.userAction(UserAction::ActionOK);
    EXPECT_EQ(rig.log.take(),
              (Lines{"progress 5", "display SysIntegrityFailed", "progress 5", "display SysIntegrityFailed"}));
}

TEST(UpgradeMessageHandler, CloseIsShownBeforeItsAcknowledgeAndStartAfterIt) {
    Rig rig;
    rig.handler.requestClose([&] { rig.log.add("ack"); });
    EXPECT_EQ(rig.log.take(), (Lines{"display ExitUi", "ack"}));
    rig.handler.startConfirm([&] { rig.log.add("ack"); });
    EXPECT_EQ(rig.log.take(), (Lines{"ack", "progress 12", "display InProgress"}));
}

TEST(UpgradeMessageHandler, CallbacksThatAreNotSetAreSkipped) {
    UpgradeSharedMemory record{};
    TestLock lock;
    UpgradeRecord access(record, lock);
    UpgradeMessageHandler handler;
    for (int code = 0; code < 34; ++code) record.messageRing[code % kMessageRingSize] = code;
    record.writeIndex = 24;
    handler.drainRing(access);
    for (int action = 0; action < 7; ++action) handler.userAction(static_cast<UserAction>(action));
    handler.requestClose([] {});
}

std::vector<int> range(int first, int last) {
    std::vector<int> values;
    for (int v = first; v <= last; ++v) values.push_back(v);
    return values;
}

// Entry e of the ring holds the stage code 5 + e % 10, so the stages reported name the entries read.
void fillRingWithStages(UpgradeSharedMemory& record) {
    for (std::size_t e = 0; e < kMessageRingSize; ++e) record.messageRing[e] = static_cast<std::uint8_t>(5 + e % 10);
}

std::vector<int> entriesRead(Rig& rig) {
    std::vector<int> entries;
    for (const std::string& line : rig.log.take()) {
        if (line.rfind("progress ", 0) == 0) entries.push_back(std::stoi(line.substr(9)) - 5);
    }
    return entries;
}

std::vector<int> modulo10(std::vector<int> entries) {
    for (int& e : entries) e %= 10;
    return entries;
}

TEST(UpgradeRing, ReadsFromTheReadIndexUpToTheWriteIndexAcrossTheWrap) {
    struct Case {
        std::uint8_t readIndex;
        std::uint8_t writeIndex;
        std::vector<int> entries;
    };
    std::vector<int> pastTheRing = range(0, 24);  // a write index of 30 is taken as it stands
    for (int e : range(0, 4)) pastTheRing.push_back(e);
    const Case cases[] = {
        {0, 3, {0, 1, 2}},     {24, 1, {24, 0}},     {20, 2, {20, 21, 22, 23, 24, 0, 1}},
        {0, 24, range(0, 23)}, {1, 0, range(1, 24)}, {7, 7, {}},
        {0, 30, pastTheRing},
    };
    for (const Case& c : cases) {
        Rig rig;
        // Ring codes 0 are skipped: these only move the read index.
        rig.record.writeIndex = c.readIndex;
        rig.handler.drainRing(rig.access);
        fillRingWithStages(rig.record);
        rig.record.writeIndex = c.writeIndex;
        rig.handler.drainRing(rig.access);
        EXPECT_EQ(entriesRead(rig), modulo10(c.entries)) << int(c.readIndex) << " -> " << int(c.writeIndex);
    }
}

TEST(UpgradeRing, ReadIndexCarriesOverToTheNextSignal) {
    Rig rig;
    fillRingWithStages(rig.record);
    rig.record.writeIndex = 23;
    rig.handler.drainRing(rig.access);
    EXPECT_EQ(entriesRead(rig).size(), 23u);
    rig.record.writeIndex = 2;
    rig.handler.drainRing(rig.access);
    EXPECT_EQ(entriesRead(rig), modulo10({23, 24, 0, 1}));
    rig.handler.drainRing(rig.access);
    EXPECT_EQ(entriesRead(rig), std::vector<int>{});
}

TEST(UpgradeRing, MoreThan24UnreadCodesOverwriteTheOldestAndAreNotAllSeen) {
    // The ring cannot tell 25 pending codes from none; what the reader sees is still well-defined.
    struct Case {
        int written;
        std::vector<int> seen;  // which of the writes the reader sees
    };
    const Case cases[] = {
        {24, range(0, 23)},
        {25, {}},
        {26, {25}},
        {30, range(25, 29)},
    };
    for (const Case& c : cases) {
        Rig rig;
        for (int i = 0; i < c.written; ++i) rig.write({5 + i % 10});
        rig.handler.drainRing(rig.access);
        EXPECT_EQ(entriesRead(rig), modulo10(c.seen)) << c.written << " written";
    }
}

TEST(UpgradeRing, CodesTheRecordCouldNotGiveAreReadLaterNotLost) {
    Rig rig;
    rig.write({28, 5, 6, 7});
    rig.lock.grants = 0;
    rig.handler.drainRing(rig.access);
    EXPECT_EQ(rig.log.take(), Lines{});
    // The write index, entry 0 and the printer texts, then entry 1; entry 2 (code 6) is refused.
    rig.lock.grants = 4;
    rig.handler.drainRing(rig.access);
    EXPECT_EQ(rig.log.take(), (Lines{"printer 1.2|XY|EU", "progress 5", "display InProgress"}));
    // Code 6 whose package size could not be read comes again, whole.
    rig.lock.grants = 2;
    rig.handler.drainRing(rig.access);
    EXPECT_EQ(rig.log.take(), Lines{});
    rig.lock.grants = -1;
    rig.handler.drainRing(rig.access);
    EXPECT_EQ(rig.log.take(),
              (Lines{"size 1234", "progress 6", "display InProgress", "progress 7", "display InProgress"}));
}

}  // namespace
}  // namespace skiffpane
