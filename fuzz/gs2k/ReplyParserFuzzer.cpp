// The GS2K reply parser and the scan-result readers over module output from outside. The input is
// a run of replies separated by zero bytes, fed one after another to one parser, as a session's
// replies are.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

#include "linkhold/gs2k/Gs2kScanList.h"
#include "linkhold/gs2k/S2wParser.h"

using namespace linkhold;

namespace {

// Result codes a reply parse or a message classification may give; any other value aborts the run,
// including the gaps 4, 5, 14 to 17, 19 and 23.
bool knownResult(int code) {
    switch (code) {
        case 0:
        case 1:
        case 2:
        case 3:
        case 6:
        case 7:
        case 8:
        case 9:
        case 10:
        case 11:
        case 12:
        case 13:
        case 18:
        case 20:
        case 21:
        case 22:
        case 24:
        case 25:
            return true;
        default:
            return false;
    }
}

// An entry whose bssid or ssid fills its whole array has no terminating NUL, which strnlen shows
// by returning the array size; each entry is also converted, and the network's ssid must stay at
// most 32 long and its quality at most 100.
void checkEntries(std::span<const S2wScanEntry> entries) {
    for (const S2wScanEntry& e : entries) {
        if (strnlen(e.bssid, sizeof e.bssid) == sizeof e.bssid || strnlen(e.ssid, sizeof e.ssid) == sizeof e.ssid)
            std::abort();
        Gs2kAvailableNetwork network;
        gs2kFillAvailableNetwork(e, network);
        if (network.ssid.length > 32 || network.signalQuality > 100) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    S2wParser parser;
    parser.setAnswerSink([](std::string_view answer) {
        if (!answer.starts_with("AT+XMLSEND=")) std::abort();
    });
    // Static, so its kGs2kMaxScanEntries slots are allocated once across runs; each scan reader
    // returns how many leading slots it filled, and only those are checked.
    static std::vector<S2wScanEntry> entries(kGs2kMaxScanEntries);
    std::string_view input(reinterpret_cast<const char*>(data), size);
    while (!input.empty()) {
        // A reply ends at the next zero byte or at the input's end; the min keeps remove_prefix in
        // range when no zero byte follows, so "ab\0c" gives "ab", then "c".
        std::string_view reply = input.substr(0, input.find('\0'));
        input.remove_prefix(std::min(input.size(), reply.size() + 1));

        int code = parser.parseReply(std::span(reinterpret_cast<const std::uint8_t*>(reply.data()), reply.size()));
        if (!knownResult(code) || !knownResult(gs2kClassifyMessage(reply))) std::abort();
        // The parser's buffers must stay within their fixed capacities whatever it is fed.
        if (parser.replyText().size() > S2wParser::kLineBufferBytes ||
            parser.connectionData().size() > S2wParser::kDataBufferBytes)
            std::abort();
        checkEntries(std::span(entries).first(gs2kParseScanReply(parser.replyText(), entries)));
        checkEntries(std::span(entries).first(gs2kParseScanLine(reply, entries)));
    }
    return 0;
}
