/*
 * Checks the serial-to-Wi-Fi reply parser by feeding it byte strings and comparing the result code
 * it returns with the reply text, connection data or LED value it keeps afterwards. The two free
 * classifiers are tested first: gs2kClassifyMessage maps one line to a status code, and
 * gs2kIsScanDataLine tells a scan result line from a status line. The parser tests then build on
 * those rules: scan lines are never classified, escape sequences carry payloads that are skipped,
 * buffers have fixed sizes, and parsing stops at the first result. A parser keeps state between
 * calls, so table cases each make a fresh one, while later tests feed one instance several times
 * in a set order.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "linkhold/gs2k/S2wParser.h"

using namespace linkhold;

namespace {

// Views the reply's characters as the unsigned bytes parseReply takes, without copying; the tests
// read the return as the first result code found, or S2wNoResult when the input runs out first.
int parse(S2wParser& parser, std::string_view reply) {
    return parser.parseReply(std::span(reinterpret_cast<const std::uint8_t*>(reply.data()), reply.size()));
}

const std::string kEsc = "\x1b";

// Each SSID holds a status word (BOOKS contains OK, ERROR-NET contains ERROR, DISCONNECTED CAFE
// contains DISCONNECT), so S2wOk with the whole text kept shows that lines starting with a BSSID
// are skipped and only the final OK line ends the reply.
const std::string kScanReply =
    "AT+WS=,,\r\n"
    "00:1a:2b:3c:4d:5e, BOOKS, 6, INFRA, -40, WPA2-PERSONAL\r\n"
    "00:1a:2b:3c:4d:5f, ERROR-NET, 11, INFRA, -70, NONE\r\n"
    "00:1a:2b:3c:4d:60, DISCONNECTED CAFE, 1, ADHOC, -80, WEP\r\n"
    "No.Of AP Found:3\r\n"
    "OK\r\n";

}  // namespace

// The order of the checks, not the order of words in the text, decides: "ERROR OK" gives S2wOk.
// Matching is case-sensitive ("ok" gives nothing). A new connection needs four blanks after
// CONNECT on the first line, so the IP without a port has only three and fails, and CONNECTED does
// not match at all.
TEST(Gs2kClassifyMessage, FirstMatchingWordWins) {
    struct Case {
        const char* text;
        int code;
    } cases[] = {
        {"OK", S2wOk},
        {"ERROR: IP CONFIG FAIL", S2wError},
        {"ERROR OK", S2wOk},  // "OK" is tested first
        {"INVALID INPUT", S2wInvalidInput},
        {"DISASSOCIATED", S2wDisassociated},
        {"APP Reset-APP SW Reset", S2wAppReset},
        {"DISCONNECT 1", S2wDisconnect},
        {"Disassociation Event", S2wDisassociated},
        {"Out of StandBy-Alarm", S2wStandByAlarm},
        {"Out of StandBy-Timer", S2wStandByTimer},
        {"UnExpected Warm Boot", S2wWarmBoot},
        {"Out of Deep Sleep", S2wDeepSleep},
        {"Serial2WiFi APP", S2wAppStart},
        {"CONNECT 0 1 203.0.113.5 8080", S2wNewConnection},
        {"CONNECT 0 1 203.0.113.5", S2wNoResult},  // three blanks are not enough
        {"CONNECT 0\n1 2 3 4", S2wNoResult},       // blanks after the first line feed do not count
        {"AT+NCTCP=203.0.113.5 CONNECT 0 1 2", S2wNoResult},
        {"CONNECTED 0 1 2 3 4", S2wNoResult},
        {"ok", S2wNoResult},
        {"", S2wNoResult},
    };
    for (const Case& c : cases) EXPECT_EQ(gs2kClassifyMessage(c.text), c.code) << c.text;
}

// A data line is six two-digit hex groups joined by colons, in either letter case and after
// optional leading blanks, then a comma after optional blanks; a BSSID with nothing after it, five
// groups, non-hex digits or dashes are not data.
TEST(Gs2kScanDataLine, IsALineThatBeginsWithABssid) {
    struct Case {
        const char* line;
        bool data;
    } cases[] = {
        {"00:1a:2b:3c:4d:5e, OK, 6, INFRA, -40, NONE\r\n", true},
        {" 00:1A:2B:3C:4D:5E ,x", true},
        {"00:1a:2b:3c:4d:5e", false},  // no field after it
        {"00:1a:2b:3c:4d, OK", false},
        {"zz:1a:2b:3c:4d:5e, OK", false},
        {"00-1a-2b-3c-4d-5e, OK", false},
        {"No.Of AP Found:2\r\n", false},
        {"OK\r\n", false},
    };
    for (const Case& c : cases) EXPECT_EQ(gs2kIsScanDataLine(c.line), c.data) << c.line;
}

// Cases show that leading empty lines are dropped from the text, a line without its line feed is
// kept but unclassified, and escape-only input leaves no text. A length-framed payload (Z with
// four digits, or colon-delimited digits) is skipped, so an ERROR inside it ends nothing. A bad
// length character abandons the escape, consumes that character, and the rest is plain text:
// ":12345:OK" leaves ":OK".
TEST(S2wParser, RepliesGiveTheirResultCodes) {
    struct Case {
        const char* what;
        std::string reply;
        int code;
        std::string text;  // the reply text the caller sees afterwards
    } cases[] = {
        {"plain OK", "\r\nOK\r\n", S2wOk, "OK\r\n"},
        {"scan lines naming status words are data", kScanReply, S2wOk, kScanReply},
        {"error with detail", "\r\nERROR: IP CONFIG FAIL\r\n", S2wError, "ERROR: IP CONFIG FAIL\r\n"},
        {"invalid input", "INVALID INPUT\r\n", S2wInvalidInput, "INVALID INPUT\r\n"},
        {"only line ends", "\r\n\n\r\r\n", S2wNoResult, ""},
        {"no classifying line", "AT+WLCALERASE\r\nBUSY\r\n", S2wNoResult, "AT+WLCALERASE\r\nBUSY\r\n"},
        {"a line is classified only at its line feed", "\r\nOK", S2wNoResult, "OK"},
        {"transfer success", kEsc + "O", S2wTransferSuccess, ""},
        {"transfer failure", kEsc + "F", S2wTransferFailure, ""},
        {"connection data", kEsc + "S1hello" + kEsc + "E", S2wConnectionDataEnd, ""},
        {"UDP connection data keeps a lone escape", kEsc + "u2a" + kEsc + "b" + kEsc + "E", S2wConnectionDataEnd, ""},
        {"length-framed data", kEsc + "H0003abc", S2wFramedDataEnd, ""},
        {"framed payload is not classified", kEsc + "Z0005OK\r\n" + kEsc + "\r\nOK\r\n", S2wOk, "OK\r\n"},
        {"colon length", kEsc + ":5:ERROR\r\nOK\r\n", S2wOk, "OK\r\n"},
        {"a bad length digit abandons the escape", kEsc + "Z00x1OK\r\n", S2wOk, "1OK\r\n"},
        {"five colon-length digits abandon it", kEsc + ":12345:OK\r\n", S2wOk, ":OK\r\n"},
        {"unknown escape", kEsc + "qOK\r\n", S2wOk, "OK\r\n"},
        {"second escape inside a line", "abc" + kEsc + "def" + kEsc, S2wRepeatedEscape, "def"},
    };
    // Names the case in every failure message from the two checks below.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        S2wParser parser;
        EXPECT_EQ(parse(parser, c.reply), c.code);
        EXPECT_EQ(parser.replyText(), c.text);
    }
}

// An escape in the middle of a line sets a flag instead of opening a sequence; a second such
// escape gives S2wRepeatedEscape and clears it, and reset clears it as well.
TEST(S2wParser, EscapeInsideALineTogglesTheFlag) {
    S2wParser parser;
    EXPECT_EQ(parse(parser, "abc" + kEsc), S2wNoResult);
    EXPECT_TRUE(parser.escapeFlag());
    EXPECT_EQ(parse(parser, "OK\r\n"), S2wOk);  // the flag does not stop a line
    // The flag is still set from the escape after abc, so this escape is the second one.
    EXPECT_EQ(parse(parser, "xyz" + kEsc), S2wRepeatedEscape);
    EXPECT_FALSE(parser.escapeFlag());
    parser.reset();
    EXPECT_EQ(parse(parser, "abc" + kEsc), S2wNoResult);
    parser.reset();
    EXPECT_FALSE(parser.escapeFlag());
}

TEST(S2wParser, BuffersAreBounded) {
    S2wParser parser;
    // Six hundred payload bytes are sent, but only kDataBufferBytes of them are kept as connection
    // data.
    EXPECT_EQ(parse(parser, kEsc + "S" + std::string(600, 'x') + kEsc + "E"), S2wConnectionDataEnd);
    EXPECT_EQ(parser.connectionData(), std::string(S2wParser::kDataBufferBytes, 'x'));

    // A declared length of 9999 with only 1000 bytes given: the payload runs out with no result,
    // and the kept data stays at the cap.
    EXPECT_EQ(parse(parser, kEsc + "Z9999" + std::string(1000, 'y')), S2wNoResult);
    EXPECT_EQ(parser.connectionData().size(), S2wParser::kDataBufferBytes);

    // A full line buffer starts over after the line that filled it: the reply's end is still found.
    std::string longReply = std::string(S2wParser::kLineBufferBytes + 904, 'a') + "OK\r\nOK\r\n";
    EXPECT_EQ(parse(parser, longReply), S2wOk);
    EXPECT_EQ(parser.replyText(), "OK\r\n");

    // Scan lines past the buffer's end do not hide the final OK either.
    std::string manyLines = "AT+WS=,,\r\n";
    // Every SSID starts with OK, so only the BSSID check keeps these lines from ending the reply
    // early.
    for (int i = 0; i < 100; ++i)
        manyLines += "00:1a:2b:3c:4d:5e, OK-" + std::to_string(i) + ", 6, INFRA, -40, NONE\r\n";
    manyLines += "OK\r\n";
    EXPECT_EQ(parse(parser, manyLines), S2wOk);
    EXPECT_LE(parser.replyText().size(), S2wParser::kLineBufferBytes);
    // The kept text fits the line buffer yet still ends with the last scan line's tail and the
    // final OK.
    EXPECT_TRUE(parser.replyText().ends_with("NONE\r\nOK\r\n"));
}

// An unfinished escape payload does not swallow the next reply: a Z length of 9999 with three
// bytes, connection data with no closing E, and a lone escape each leave the following OK or ERROR
// line classified normally.
TEST(S2wParser, AnEscapePayloadNeverReachesIntoTheNextReply) {
    S2wParser parser;
    EXPECT_EQ(parse(parser, kEsc + "Z9999abc"), S2wNoResult);
    EXPECT_EQ(parse(parser, "\r\nOK\r\n"), S2wOk);
    EXPECT_EQ(parse(parser, kEsc + "S1partial"), S2wNoResult);
    EXPECT_EQ(parse(parser, "\r\nERROR\r\n"), S2wError);
    EXPECT_EQ(parse(parser, kEsc), S2wNoResult);
    EXPECT_EQ(parse(parser, "OK\r\n"), S2wOk);
}

TEST(S2wParser, FeedingStopsAtTheFirstResult) {
    S2wParser parser;
    // Parsing returns at the first result; the ERROR line after OK changes neither the code nor
    // the kept text.
    EXPECT_EQ(parse(parser, "\r\nOK\r\nERROR\r\n"), S2wOk);
    EXPECT_EQ(parser.replyText(), "OK\r\n");
}

// The parser answers the module's web-server requests through the answer sink: a page request gets
// an AT+XMLSEND with four G fields, and a post (request status 3) is collected from its G values
// until an empty G0000 brings the Post:Done answer. Only a numeric leds value changes ledValue.
TEST(S2wParser, WebServerPageIsAnswered) {
    std::vector<std::string> sent;
    S2wParser parser;
    parser.setAnswerSink([&](std::string_view text) { sent.emplace_back(text); });

    EXPECT_EQ(parse(parser, kEsc + "K00005" + "1GET /"), S2wNoResult);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], "AT+XMLSEND=0,6,100,/gainspan/profile/mcu,vorne,4\r" + kEsc + "G00010temp:70.5F" + kEsc +
                           "G00009light:600" + kEsc + "G00011acc:-1,0,28" + kEsc + "G00006leds:0");

    // A post: announced by a request with status 3, its values, then an empty post ends it.
    EXPECT_EQ(parse(parser, kEsc + "K20000" + "3"), S2wNoResult);
    EXPECT_EQ(parse(parser, kEsc + "G0006leds:5"), S2wNoResult);
    EXPECT_EQ(parser.ledValue(), 5);
    EXPECT_EQ(parse(parser, kEsc + "G0000"), S2wNoResult);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1], "AT+XMLSEND=2,7,100,/gainspan/profile/mcu,vorne,1\r" + kEsc + "G20009Post:Done");

    // No post is open any more: an empty post is not answered.
    EXPECT_EQ(parse(parser, kEsc + "G0000"), S2wNoResult);
    EXPECT_EQ(sent.size(), 2u);

    // A page request after the post reports the stored LED value 5 in its leds field.
    EXPECT_EQ(parse(parser, kEsc + "K10000" + "1"), S2wNoResult);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_TRUE(sent[2].ends_with(kEsc + "G10006leds:5")) << sent[2];

    // Requests with another status, and other posted names, change nothing.
    EXPECT_EQ(parse(parser, kEsc + "K10000" + "2" + kEsc + "G0006temp:9" + kEsc + "G0006leds:x"), S2wNoResult);
    EXPECT_EQ(sent.size(), 3u);
    EXPECT_EQ(parser.ledValue(), 5);

    // A name longer than its field is cut, and so is no longer "leds".
    EXPECT_EQ(parse(parser, kEsc + "G0071" + std::string(66, 'l') + "eds:7"), S2wNoResult);
    EXPECT_EQ(parser.ledValue(), 5);
}
