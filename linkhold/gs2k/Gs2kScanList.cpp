#include "linkhold/gs2k/Gs2kScanList.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string>
#include <vector>

namespace linkhold {

namespace {

// The lines of a text, split at CR and LF, empty ones skipped, at most kGs2kMaxScanLines.
std::vector<std::string_view> scanLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t at = 0;
    while (at < text.size() && lines.size() < kGs2kMaxScanLines) {
        std::size_t end = text.find_first_of("\r\n", at);
        if (end == std::string_view::npos) end = text.size();
        if (end > at) lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

std::string_view trimBlanks(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

std::string withoutBlanks(std::string_view text) {
    std::string out;
    std::copy_if(text.begin(), text.end(), std::back_inserter(out), [](char c) { return c != ' '; });
    return out;
}

// Columns are counted from 1; a column past the line's end is empty.
std::string_view columns(std::string_view line, std::size_t first, std::size_t last) {
    if (first > line.size()) return {};
    return line.substr(first - 1, last == 0 ? std::string_view::npos : last - first + 1);
}

// A decimal number, held to the range of its field; 0 when the text holds none.
int number(std::string_view text, int low, int high) {
    text = trimBlanks(text);
    long value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc::result_out_of_range) return text.starts_with('-') ? low : high;
    if (error != std::errc()) return 0;
    return static_cast<int>(std::clamp<long>(value, low, high));
}

template <std::size_t N>
void copyText(char (&field)[N], std::string_view text) {
    std::size_t n = std::min(text.size(), N - 1);
    if (n > 0)  // an empty view may hold no address at all, which memcpy must not be given
        std::memcpy(field, text.data(), n);
    field[n] = '\0';
}

void fillEntry(S2wScanEntry& entry, std::string_view bssid, std::string_view ssid, std::string_view channel,
               std::string_view type, std::string_view rssi, std::string_view security) {
    entry = S2wScanEntry{};
    copyText(entry.bssid, bssid);
    copyText(entry.ssid, ssid);
    entry.channel = static_cast<std::uint8_t>(number(channel, 0, 255));
    entry.adhoc = type == "ADHOC" ? 1 : 0;
    entry.rssi = static_cast<std::int8_t>(number(rssi, -128, 127));
    entry.security = gs2kSecurityCode(security);
}

}  // namespace

std::int32_t gs2kSecurityCode(std::string_view securityText) {
    std::string_view text = trimBlanks(securityText);
    if (text == "NONE") return kGs2kSecurityNone;
    if (text.starts_with("WEP")) return kGs2kSecurityWep;
    if (text == "WPA-PERSONAL") return kGs2kSecurityWpaPersonal;
    if (text == "WPA2-PERSONAL") return kGs2kSecurityWpa2Personal;
    if (text == "WPA-ENTERPRISE") return kGs2kSecurityWpaEnterprise;
    if (text == "WPA2-ENTERPRISE") return kGs2kSecurityWpa2Enterprise;
    return kGs2kSecurityUnknown;
}

std::uint32_t gs2kSignalQuality(int rssi) {
    if (rssi >= -51) return 100;
    if (rssi < -100) return 0;
    return static_cast<std::uint32_t>(2 * (rssi + 101));
}

std::size_t gs2kParseScanReply(std::string_view replyText, std::span<S2wScanEntry> entries) {
    std::vector<std::string_view> lines = scanLines(replyText);
    std::size_t count = 0;
    for (std::size_t i = 1; i < lines.size() && count < entries.size(); ++i) {
        std::string_view fields[6];
        std::size_t n = 0;
        std::string_view rest = lines[i];
        for (;;) {
            std::size_t comma = rest.find(',');
            if (n < 6) fields[n] = trimBlanks(rest.substr(0, comma));
            ++n;
            if (comma == std::string_view::npos) break;
            rest.remove_prefix(comma + 1);
        }
        if (n != 6) continue;
        fillEntry(entries[count++], fields[0], fields[1], fields[2], fields[3], fields[4], fields[5]);
    }
    return count;
}

std::size_t gs2kParseScanLine(std::string_view scanList, std::span<S2wScanEntry> entries) {
    std::vector<std::string_view> lines = scanLines(scanList);
    if (lines.size() <= 5) return 0;
    std::size_t count = 0;
    for (std::size_t i = 2; i < lines.size() - 3 && count < entries.size(); ++i) {
        std::string_view line = lines[i];
        std::string_view ssid = columns(line, 20, 51);
        while (!ssid.empty() && ssid.back() == ' ') ssid.remove_suffix(1);
        fillEntry(entries[count++], columns(line, 1, 17), ssid, columns(line, 54, 55),
                  withoutBlanks(columns(line, 58, 64)), withoutBlanks(columns(line, 67, 70)), columns(line, 73, 0));
    }
    return count;
}

void gs2kFillAvailableNetwork(const S2wScanEntry& entry, Gs2kAvailableNetwork& network) {
    network = Gs2kAvailableNetwork{};
    std::size_t length = strnlen(entry.ssid, sizeof entry.ssid - 1);
    network.ssid.length = static_cast<std::uint32_t>(length);
    std::memcpy(network.ssid.ssid, entry.ssid, length);
    network.bssType = entry.adhoc ? kGs2kBssIndependent : kGs2kBssInfrastructure;
    network.numberOfBssids = 1;
    network.networkConnectable = 1;
    network.notConnectableReason = 0;
    constexpr std::uint32_t kPhyTypes[] = {6, 5, 4, 7};
    network.numberOfPhyTypes = 4;
    std::copy(std::begin(kPhyTypes), std::end(kPhyTypes), network.phyTypes);
    network.morePhyTypes = 0;
    network.signalQuality = gs2kSignalQuality(entry.rssi);

    struct Security {
        std::int32_t code;
        std::uint32_t authentication;
        std::uint32_t cipher;
    };
    constexpr Security kSecurity[] = {
        {kGs2kSecurityWep, 1, 257},         {kGs2kSecurityWpaPersonal, 4, 2},    {kGs2kSecurityWpa2Personal, 7, 4},
        {kGs2kSecurityWpaEnterprise, 3, 2}, {kGs2kSecurityWpa2Enterprise, 6, 4},
    };
    network.securityEnabled = 0;
    network.defaultAuthAlgorithm = 1;
    network.defaultCipherAlgorithm = 0;
    if (entry.security >= 2)
        for (const Security& s : kSecurity)
            if (s.code == entry.security) {
                network.securityEnabled = 1;
                network.defaultAuthAlgorithm = s.authentication;
                network.defaultCipherAlgorithm = s.cipher;
            }
}

}  // namespace linkhold
