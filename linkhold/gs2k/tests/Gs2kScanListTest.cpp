/*
 * Tests the scan-list code on two text forms. The driver's list is read by fixed columns between
 * two heading lines and three closing lines. The module's scan reply is read as comma-separated
 * lines of exactly six fields. Further cases cover the mapping of security texts to codes, RSSI to
 * signal quality, and a scan entry into an available-network record.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "linkhold/gs2k/Gs2kScanList.h"

using namespace linkhold;

namespace {

// One network of the driver's scan list, in its fixed columns.
std::string row(const std::string& bssid, const std::string& ssid, int channel, const char* type, int rssi,
                const char* security) {
    // Columns are 17, 32, 2, 7 and 4 characters wide and separated by two blanks, so SSIDs
    // containing quotes, colons or commas stay inside their column.
    char line[160];
    std::snprintf(line, sizeof line, "%-17s  %-32s  %2d  %-7s  %4d  %s\r\n", bssid.c_str(), ssid.c_str(), channel, type,
                  rssi, security);
    return line;
}

// Two heading lines, the rows, then three closing lines: the dashes, the count and "OK".
std::string scanList(const std::vector<std::string>& rows) {
    std::string text =
        "Scan results\r\nBSSID              SSID                              CH  TYPE     RSSI  SECURITY\r\n";
    for (const std::string& r : rows) text += r;
    return text + "-----\r\nNo.Of AP Found:" + std::to_string(rows.size()) + "\r\nOK\r\n";
}

}  // namespace

TEST(Gs2kScanList, SecurityTextsAndSignalQuality) {
    struct Security {
        const char* text;
        std::int32_t code;
    } security[] = {
        {"NONE", 1},
        {"WEP", 2},
        {"WEP-SHARED", 2},
        {"WPA-PERSONAL", 4},
        {"WPA2-PERSONAL", 8},
        {"WPA-ENTERPRISE", 16},
        {"WPA2-ENTERPRISE", 32},
        {"WPA2-PERSONAL  ", 8},
        {"wep", -1},
        {"WPA/WPA2-PERSONAL", -1},
        {"", -1},
    };
    // Only exact upper-case texts match, with trailing blanks allowed. Lower case, combined forms
    // and the empty text give -1.
    for (const Security& s : security) EXPECT_EQ(gs2kSecurityCode(s.text), s.code) << s.text;

    struct Quality {
        int rssi;
        std::uint32_t quality;
    } quality[] = {{-30, 100}, {-51, 100}, {-52, 98}, {-75, 52}, {-100, 2}, {-101, 0}, {-128, 0}};
    // The pairs lie on 2 × (RSSI + 101), held to 0..100. For example, -75 gives 52, -52 gives 98,
    // and -51 and above give 100.
    for (const Quality& q : quality) EXPECT_EQ(gs2kSignalQuality(q.rssi), q.quality) << q.rssi;
}

TEST(Gs2kScanList, DriverListIsReadByColumns) {
    std::string thirtyTwo = "0123456789abcdef0123456789ABCDEF";
    std::string list = scanList({
        row("00:1a:2b:3c:4d:01", "say \"hi\"", 1, "INFRA", -40, "WPA2-PERSONAL"),
        row("00:1a:2b:3c:4d:02", "a:b:c", 6, "INFRA", -60, "NONE"),
        row("00:1a:2b:3c:4d:03", "", 11, "INFRA", -70, "WPA2-ENTERPRISE"),
        row("00:1a:2b:3c:4d:04", "BOOKS,OK", 13, "ADHOC", -101, "WEP-SHARED"),
        row("00:1a:2b:3c:4d:05", "  lead", 36, "INFRA", -52, "WPA/WPA2"),
        row("00:1a:2b:3c:4d:06", "trail  ", 2, "INFRA", -200, "WPA-ENTERPRISE"),
        row("00:1a:2b:3c:4d:07", thirtyTwo, 3, "INFRA", -51, "WPA-PERSONAL"),
        std::string("00:1a:2b:3c:4d:08  short\r\n"),
    });
    std::vector<S2wScanEntry> entries(kGs2kMaxScanEntries);
    // The short last row still counts, so all eight rows become entries.
    ASSERT_EQ(gs2kParseScanLine(list, entries), 8u);

    struct Expected {
        const char* bssid;
        std::string ssid;
        int channel;
        int adhoc;
        int rssi;
        int security;
    } expected[] = {
        {"00:1a:2b:3c:4d:01", "say \"hi\"", 1, 0, -40, 8},
        {"00:1a:2b:3c:4d:02", "a:b:c", 6, 0, -60, 1},
        {"00:1a:2b:3c:4d:03", "", 11, 0, -70, 32},
        {"00:1a:2b:3c:4d:04", "BOOKS,OK", 13, 1, -101, 2},
        {"00:1a:2b:3c:4d:05", "  lead", 36, 0, -52, -1},
        {"00:1a:2b:3c:4d:06", "trail", 2, 0, -128, 16},  // trailing blanks go; RSSI held to its range
        {"00:1a:2b:3c:4d:07", thirtyTwo, 3, 0, -51, 4},
        {"00:1a:2b:3c:4d:08", "short", 0, 0, 0, -1},
    };
    // Row 5's "WPA/WPA2" maps to -1 and its leading blanks stay. Row 8 has no channel, type or
    // RSSI columns, so they read as 0.
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_STREQ(entries[i].bssid, expected[i].bssid);
        EXPECT_EQ(entries[i].ssid, expected[i].ssid);
        EXPECT_EQ(entries[i].channel, expected[i].channel);
        EXPECT_EQ(entries[i].adhoc, expected[i].adhoc);
        EXPECT_EQ(entries[i].rssi, expected[i].rssi);
        EXPECT_EQ(entries[i].security, expected[i].security);
    }
}

TEST(Gs2kScanList, DriverListLimits) {
    std::vector<S2wScanEntry> entries(kGs2kMaxScanEntries);
    std::string oneRow = row("00:1a:2b:3c:4d:01", "one", 1, "INFRA", -40, "NONE");
    EXPECT_EQ(gs2kParseScanLine("", entries), 0u);
    // Two heading and three closing lines with nothing between them give no entries.
    EXPECT_EQ(gs2kParseScanLine("h1\r\nh2\r\nt1\r\nt2\r\nt3\r\n", entries), 0u);
    // With only five lines in all, the row is taken as a heading or closing line and yields
    // nothing.
    EXPECT_EQ(gs2kParseScanLine("h1\r\n" + oneRow + "t1\r\nt2\r\nt3\r\n", entries), 0u);  // five lines
    EXPECT_EQ(gs2kParseScanLine(scanList({oneRow}), entries), 1u);

    // Only the first 50 lines are read, and the last three of those are taken for the closing lines.
    std::vector<std::string> rows(60, oneRow);
    // 60 rows plus 2 headings are cut to 50 lines. Taking off the 2 headings and the last 3 lines
    // leaves 45 entries.
    EXPECT_EQ(gs2kParseScanLine(scanList(rows), entries), 45u);
    std::vector<S2wScanEntry> three(3);
    // The output vector's size also caps the count.
    EXPECT_EQ(gs2kParseScanLine(scanList(rows), three), 3u);
}

TEST(Gs2kScanList, RowShorterThanItsColumnsLeavesTheirFieldsEmpty) {
    std::vector<S2wScanEntry> entries(kGs2kMaxScanEntries);
    ASSERT_EQ(gs2kParseScanLine(scanList({"00:1a:2b:3c:4d:01\r\n"}), entries), 1u);
    EXPECT_STREQ(entries[0].bssid, "00:1a:2b:3c:4d:01");
    EXPECT_STREQ(entries[0].ssid, "");
    EXPECT_EQ(entries[0].channel, 0);
}

TEST(Gs2kScanList, ScanReplyTakesLinesOfSixFields) {
    std::string reply =
        "00:1a:2b:3c:4d:00, echo, 1, INFRA, -1, NONE\r\n"  // the first line is the command's echo
        "00:1a:2b:3c:4d:01 ,  Lab  , 6 , INFRA , -45 , WPA2-PERSONAL\r\n"
        "00:1a:2b:3c:4d:02, BOOKS,OK, 11, INFRA, -70, NONE\r\n"
        "00:1a:2b:3c:4d:03, , 1, ADHOC, -80, WEP\r\n"
        "No.Of AP Found:3\r\n"
        "OK\r\n";
    std::vector<S2wScanEntry> entries(kGs2kMaxScanEntries);
    // The echo line is skipped, and "BOOKS,OK" splits into seven fields and is dropped. That
    // leaves rows 01 and 03, with blanks around each field trimmed.
    ASSERT_EQ(gs2kParseScanReply(reply, entries), 2u);
    EXPECT_STREQ(entries[0].bssid, "00:1a:2b:3c:4d:01");
    EXPECT_STREQ(entries[0].ssid, "Lab");
    EXPECT_EQ(entries[0].channel, 6);
    EXPECT_EQ(entries[0].rssi, -45);
    EXPECT_EQ(entries[0].security, 8);
    EXPECT_STREQ(entries[1].ssid, "");
    EXPECT_EQ(entries[1].adhoc, 1);

    std::vector<S2wScanEntry> one(1);
    // With room for one entry, the reply stops after the first.
    EXPECT_EQ(gs2kParseScanReply(reply, one), 1u);
}

TEST(Gs2kScanList, AvailableNetworkItem) {
    struct Case {
        std::int32_t security;
        std::int32_t enabled;
        std::uint32_t authentication;
        std::uint32_t cipher;
    } cases[] = {
        {-1, 0, 1, 0}, {1, 0, 1, 0}, {2, 1, 1, 257}, {4, 1, 4, 2}, {8, 1, 7, 4}, {16, 1, 3, 2}, {32, 1, 6, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.security);
        S2wScanEntry entry;
        std::snprintf(entry.ssid, sizeof entry.ssid, "%s", "a:b \"c\"");
        entry.security = c.security;
        entry.rssi = -52;
        // Only the WEP case is marked ad hoc, so it alone should map to the independent BSS type.
        entry.adhoc = c.security == 2;
        Gs2kAvailableNetwork network;
        // All flags are set beforehand to show that filling clears them.
        network.flags = 0xFFFF;
        gs2kFillAvailableNetwork(entry, network);
        EXPECT_EQ(network.securityEnabled, c.enabled);
        EXPECT_EQ(network.defaultAuthAlgorithm, c.authentication);
        EXPECT_EQ(network.defaultCipherAlgorithm, c.cipher);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(network.ssid.ssid), network.ssid.length), "a:b \"c\"");
        EXPECT_EQ(network.bssType, c.security == 2 ? kGs2kBssIndependent : kGs2kBssInfrastructure);
        // RSSI -52 gives 98, as in the quality table above.
        EXPECT_EQ(network.signalQuality, 98u);
        EXPECT_EQ(network.numberOfBssids, 1u);
        EXPECT_EQ(network.networkConnectable, 1);
        ASSERT_EQ(network.numberOfPhyTypes, 4u);
        EXPECT_EQ(std::vector<std::uint32_t>(network.phyTypes, network.phyTypes + 4),
                  (std::vector<std::uint32_t>{6, 5, 4, 7}));
        EXPECT_EQ(network.flags, 0u);
        EXPECT_EQ(network.profileName[0], u'\0');
    }
}
