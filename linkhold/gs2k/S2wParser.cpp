/*
 * Reads the GS2K module's serial output one byte at a time with a state machine, turning it into
 * result codes and answering the module's web page requests by itself. Text bytes go into the line
 * buffer. Each finished line that is not scan data is added to the status text, and the whole
 * status text is classified by substring search. An ESC byte starts a framed sequence: a transfer
 * result (O, F), connection data ended by ESC E (S, u), or a length-prefixed payload (Z, H, :, K,
 * G). When a web request (K) or post (G) payload ends, endPayload replies through the sink as
 * AT+XMLSEND. parseReply drives feed over one reply, and reset returns everything but the LED
 * value and the sink to the start.
 */
#include "linkhold/gs2k/S2wParser.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace linkhold {

namespace {

// The byte that starts every framed sequence, and also ends connection data when followed by 'E'.
constexpr std::uint8_t kEscape = 0x1B;

// Scanned in order by substring, so the first entry found anywhere wins. A status text holding
// both "OK" and "DISCONNECT" classifies as S2wOk. The match is case-sensitive, which is why both
// "DISASSOCIATED" and "Disassociation Event" are listed.
constexpr std::pair<std::string_view, int> kStatusWords[] = {
    {"OK", S2wOk},
    {"ERROR", S2wError},
    {"INVALID INPUT", S2wInvalidInput},
    {"DISASSOCIATED", S2wDisassociated},
    {"APP Reset-APP SW Reset", S2wAppReset},
    {"DISCONNECT", S2wDisconnect},
    {"Disassociation Event", S2wDisassociated},
    {"Out of StandBy-Alarm", S2wStandByAlarm},
    {"Out of StandBy-Timer", S2wStandByTimer},
    {"UnExpected Warm Boot", S2wWarmBoot},
    {"Out of Deep Sleep", S2wDeepSleep},
    {"Serial2WiFi APP", S2wAppStart},
};

bool isDigit(std::uint8_t byte) {
    return byte >= '0' && byte <= '9';
}

bool isHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

std::string_view trimBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// One element of an XML answer: ESC 'G', the connection, the text's length in four digits, the text.
void appendElement(std::string& out, char connectionId, std::string_view text) {
    char length[8];
    // The modulo keeps the field at four digits; callers pass at most 63 bytes of text, so it
    // never wraps in practice.
    std::snprintf(length, sizeof length, "%04u", static_cast<unsigned>(text.size() % 10000));
    out += static_cast<char>(kEscape);
    out += 'G';
    out += connectionId;
    out += length;
    out += text;
}

}  // namespace

// Only when no table word matches does the CONNECT check run, so "DISCONNECT" never reaches it.
int gs2kClassifyMessage(std::string_view text) {
    for (const auto& [word, code] : kStatusWords)
        if (text.find(word) != std::string_view::npos) return code;
    // A new connection: "CONNECT <server cid> <client cid> <address> <port>", never the echo of a
    // command.
    if (!text.starts_with("AT+") && text.find("CONNECT ") != std::string_view::npos) {
        std::string_view firstLine = text.substr(0, text.find('\n'));
        if (std::count(firstLine.begin(), firstLine.end(), ' ') > 3) return S2wNewConnection;
    }
    return S2wNoResult;
}

// A BSSID such as "00:1a:2b:3c:4d:01" has 17 characters with ':' at positions 2, 5, 8, 11 and 14
// (i % 3 == 2) and hex digits elsewhere. Blanks around the first field are trimmed first.
bool gs2kIsScanDataLine(std::string_view line) {
    std::size_t comma = line.find(',');
    if (comma == std::string_view::npos) return false;
    std::string_view bssid = trimBlanks(line.substr(0, comma));
    if (bssid.size() != 17) return false;
    for (std::size_t i = 0; i < bssid.size(); ++i) {
        bool separator = i % 3 == 2;
        if (separator ? bssid[i] != ':' : !isHexDigit(bssid[i])) return false;
    }
    return true;
}

// Builds the AT+XMLSEND header, ended by '\r', and appends the elements after it, sent as one sink
// call. Type and element count go out in hex and the page is cut at 64 bytes. A type other than 6
// or 7 sends a header with count 0 and no elements.
void gs2kSendXmlReply(const S2wAnswerSink& sink, char connectionId, int type, int code, std::string_view page,
                      std::uint8_t ledValue) {
    if (!sink) return;
    std::string elements;
    int count = 0;
    char text[64];
    // The first three values are fixed texts; only the LED element follows the parser's state. For
    // example, "temp:70.5F" is 10 bytes and goes out as ESC 'G', the connection, "0010", then the
    // text.
    if (type == kGs2kXmlReplyValues) {
        std::snprintf(text, sizeof text, "%s:%.1fF", "temp", 70.5);
        appendElement(elements, connectionId, text);
        std::snprintf(text, sizeof text, "%s%c%s", "light", ':', "600");
        appendElement(elements, connectionId, text);
        std::snprintf(text, sizeof text, "%s%c%s,%s,%s", "acc", ':', "-1", "0", "28");
        appendElement(elements, connectionId, text);
        std::snprintf(text, sizeof text, "%s%c%s", "leds", ':', std::to_string(ledValue).c_str());
        appendElement(elements, connectionId, text);
        count = 4;
    } else if (type == kGs2kXmlReplyPostDone) {
        appendElement(elements, connectionId, "Post:Done");
        count = 1;
    }
    char head[160];
    std::snprintf(head, sizeof head, "AT+XMLSEND=%c,%x,%d,%.*s,%s,%x\r", connectionId, static_cast<unsigned>(type),
                  code, static_cast<int>(std::min<std::size_t>(page.size(), 64)), page.data(), "vorne",
                  static_cast<unsigned>(count));
    sink(std::string(head) + elements);
}

// ledValue_ and sink_ are deliberately kept, so a reset between replies loses neither the last
// posted LED value nor the answer path.
void S2wParser::reset() {
    state_ = State::Idle;
    clearLine();
    escapeFlag_ = false;
    dataLength_ = 0;
    lengthDigits_ = 0;
    length_ = remaining_ = 0;
    connectionId_ = postConnectionId_ = statusDigit_ = 0;
    name_.clear();
    value_.clear();
}

// Stops at the first code, so any bytes after it in the same reply are never fed.
int S2wParser::parseReply(std::span<const std::uint8_t> reply) {
    for (std::uint8_t byte : reply)
        if (int code = feed(byte); code != S2wNoResult) return code;
    // A length, payload or connection-data state left open at the reply's end is dropped. A
    // partial text line (InLine) is kept, so it continues with the next reply.
    if (inEscapePayload()) state_ = State::Idle;
    return S2wNoResult;
}

bool S2wParser::inEscapePayload() const {
    return state_ != State::Idle && state_ != State::InLine;
}

int S2wParser::feed(std::uint8_t byte) {
    switch (state_) {
        case State::Idle:
            return idle(byte);
        case State::InLine:
            return inLine(byte);
        case State::SkipLine:
            if (byte == '\n') state_ = State::Idle;
            return S2wNoResult;
        case State::AfterEscape:
            return afterEscape(byte);
        case State::ConnectionData:
            // Every byte but ESC is connection data. keepData drops bytes past 512, but the stream
            // is still followed to its ESC E.
            if (byte == kEscape)
                state_ = State::ConnectionDataEscape;
            else
                keepData(byte);
            return S2wNoResult;
        // ESC E ends the data. ESC followed by any other byte keeps both bytes. ESC ESC keeps one
        // ESC and stays here, so "ESC ESC E" stores one ESC and then ends.
        case State::ConnectionDataEscape:
            if (byte == 'E') {
                state_ = State::Idle;
                return S2wConnectionDataEnd;
            }
            keepData(kEscape);
            if (byte != kEscape) {
                keepData(byte);
                state_ = State::ConnectionData;
            }
            return S2wNoResult;
        case State::Length:
        case State::LengthToColon:
            return lengthDigit(byte);
        case State::Payload:
            return payloadByte(byte);
        // After ESC K comes one connection byte, then four length digits, then one status digit,
        // then the payload.
        case State::WebConnectionId:
            connectionId_ = static_cast<char>(byte);
            state_ = State::Length;
            return S2wNoResult;
        case State::WebStatus:
            statusDigit_ = static_cast<char>(byte);
            return beginPayload();
    }
    return S2wNoResult;
}

int S2wParser::idle(std::uint8_t byte) {
    // A CR or LF seen while idle empties the buffers, so blank lines between replies leave nothing
    // behind.
    if (byte == '\r' || byte == '\n') {
        clearLine();
        return S2wNoResult;
    }
    if (byte == kEscape) {
        state_ = State::AfterEscape;
        return S2wNoResult;
    }
    // The previous reply's text is dropped only when new text starts, so replyText() still shows
    // it after parseReply has returned.
    clearLine();
    state_ = State::InLine;
    return inLine(byte);
}

// An ESC inside a line is not taken as the start of a sequence: the byte after it starts a new
// line through idle(). The flag toggles on each such ESC, so every second one reports
// S2wRepeatedEscape.
int S2wParser::inLine(std::uint8_t byte) {
    if (byte == kEscape) {
        state_ = State::Idle;
        escapeFlag_ = !escapeFlag_;
        return escapeFlag_ ? S2wNoResult : S2wRepeatedEscape;
    }
    // When the buffer is full, it is cleared and the rest of the line is skipped up to '\n'. The
    // current byte is fed again in SkipLine, so a '\n' here ends the skip at once.
    if (lineLength_ == line_.size()) {
        clearLine();
        state_ = State::SkipLine;
        return feed(byte);
    }
    line_[lineLength_++] = static_cast<char>(byte);
    if (byte != '\n') return S2wNoResult;

    // The line runs from the end of the previous line and includes its '\n'.
    std::string_view line(line_.data() + lineStart_, lineLength_ - lineStart_);
    lineStart_ = lineLength_;
    if (gs2kIsScanDataLine(line)) return S2wNoResult;
    // The status lines are a part of the line buffer, so they always fit.
    std::copy(line.begin(), line.end(), status_.begin() + statusLength_);
    statusLength_ += line.size();
    // The whole status text of the reply is classified, not just this line. Any earlier line that
    // matched would already have ended the reply.
    int code = gs2kClassifyMessage(std::string_view(status_.data(), statusLength_));
    // On a match the parser goes Idle, so the next text starts a fresh buffer. Otherwise it stays
    // InLine and keeps collecting lines.
    if (code != S2wNoResult) state_ = State::Idle;
    return code;
}

// Every case starts from Idle, so an unknown byte after ESC is dropped and parsing carries on as
// text.
int S2wParser::afterEscape(std::uint8_t byte) {
    state_ = State::Idle;
    switch (byte) {
        case 'O':
            return S2wTransferSuccess;
        case 'F':
            return S2wTransferFailure;
        case 'S':
        case 'u':
            dataLength_ = 0;
            state_ = State::ConnectionData;
            break;
        case 'Z':
            startLength(Framed::Data);
            break;
        case 'H':
            startLength(Framed::LengthFramedData);
            break;
        case ':':
            startLength(Framed::Data);
            state_ = State::LengthToColon;
            break;
        case 'K':
            startLength(Framed::WebRequest);
            state_ = State::WebConnectionId;
            break;
        case 'G':
            startLength(Framed::WebPost);
            break;
        default:
            break;
    }
    return S2wNoResult;
}

void S2wParser::startLength(Framed framed) {
    framed_ = framed;
    lengthDigits_ = 0;
    length_ = 0;
    dataLength_ = 0;
    state_ = State::Length;
}

// In LengthToColon, ':' after zero to four digits starts the payload; a ':' with no digits gives
// length 0. A non-digit, or a fifth digit, abandons the sequence. For example, "ESC Z 0005hello"
// reads length 5 after its fourth digit.
int S2wParser::lengthDigit(std::uint8_t byte) {
    if (state_ == State::LengthToColon && byte == ':') return beginPayload();
    if (!isDigit(byte) || lengthDigits_ == 4) {
        state_ = State::Idle;
        return S2wNoResult;
    }
    length_ = length_ * 10 + (byte - '0');
    ++lengthDigits_;
    // A web request (K) reads its status digit before the payload; other frames start the payload
    // right after four digits.
    if (state_ == State::Length && lengthDigits_ == 4) {
        if (framed_ == Framed::WebRequest)
            state_ = State::WebStatus;
        else
            return beginPayload();
    }
    return S2wNoResult;
}

// A zero length ends the frame at once. This is how an empty post, "ESC G 0000", reaches
// endPayload.
int S2wParser::beginPayload() {
    remaining_ = length_;
    state_ = State::Payload;
    return remaining_ == 0 ? endPayload() : S2wNoResult;
}

int S2wParser::payloadByte(std::uint8_t byte) {
    keepData(byte);
    // remaining_ is at least 1 here, because beginPayload handles zero itself.
    return --remaining_ == 0 ? endPayload() : S2wNoResult;
}

// Z and ':' frames yield no code; H yields S2wFramedDataEnd. A web request with status '1' is
// answered with the page values at once. Status '3' remembers the connection, so the empty post
// that follows can be answered with "Post:Done" and then forgotten.
int S2wParser::endPayload() {
    state_ = State::Idle;
    switch (framed_) {
        case Framed::Data:
            return S2wNoResult;
        case Framed::LengthFramedData:
            return S2wFramedDataEnd;
        case Framed::WebRequest:
            if (statusDigit_ == '1')
                gs2kSendXmlReply(sink_, connectionId_, kGs2kXmlReplyValues, 100, kGs2kWebPage, ledValue_);
            else if (statusDigit_ == '3')
                postConnectionId_ = connectionId_;
            return S2wNoResult;
        case Framed::WebPost:
            if (length_ == 0) {
                if (postConnectionId_ != 0)
                    gs2kSendXmlReply(sink_, postConnectionId_, kGs2kXmlReplyPostDone, 100, kGs2kWebPage, ledValue_);
                postConnectionId_ = 0;
            } else {
                takePost();
            }
            return S2wNoResult;
    }
    return S2wNoResult;
}

// A posted "name:value"; "leds" sets the LED value from the value's first digit.
void S2wParser::takePost() {
    // connectionData() holds the payload that has just ended, because startLength emptied the data
    // buffer.
    std::string_view text = connectionData();
    std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) return;
    // The name is cut at 64 bytes, and the value is at most the 64 bytes after the first colon.
    // "leds:7" sets the LED value to 7, and "leds:12" sets it to 1.
    name_.assign(text.substr(0, std::min(colon, kFieldBytes)));
    value_.assign(text.substr(colon + 1, kFieldBytes));
    if (name_ == "leds" && !value_.empty() && isDigit(static_cast<std::uint8_t>(value_[0])))
        ledValue_ = static_cast<std::uint8_t>(value_[0] - '0');
}

void S2wParser::clearLine() {
    lineLength_ = lineStart_ = statusLength_ = 0;
}

void S2wParser::keepData(std::uint8_t byte) {
    // Bytes past the 512-byte buffer are dropped, but payload counting goes on, so the frame still
    // ends at its stated length.
    if (dataLength_ < data_.size()) data_[dataLength_++] = static_cast<char>(byte);
}

// A function-local static, built on the first call; C++ guarantees that this construction happens
// once even if threads race.
S2wParser& gs2kReplyParser() {
    static S2wParser parser;
    return parser;
}

}  // namespace linkhold
