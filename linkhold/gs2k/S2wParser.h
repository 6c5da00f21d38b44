#pragma once
// The reader of the GS2K module's serial-to-Wi-Fi output: text lines ("OK", "ERROR", status lines)
// and escape sequences that frame connection data and the requests of the module's small web
// server. It turns one reply into one result code, keeps the reply's lines for the caller, and
// answers the web server's page by itself through the answer sink.
//
// Every buffer is bounded: a line buffer of 4096 bytes that starts over when full (the rest of the
// line that filled it is dropped, so that its tail is never read as a line of its own), a data
// buffer of 512 bytes and name and value fields of 64 bytes whose excess bytes are dropped.
//
// Scan result lines ("BSSID, SSID, channel, type, RSSI, security") are data: they stay in the reply
// text but are never classified, so a network named "OK" or "ERROR" ends no reply.
//
// Threading contract: none of its own. One reply is parsed at a time; the module layer serialises
// its requests around the process-wide parser (gs2kReplyParser).

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace linkhold {

// Result codes of a reply.
enum S2wResult : int {
    S2wNoResult = 0,
    S2wOk = 1,
    S2wInvalidInput = 2,
    S2wError = 3,
    S2wDisconnect = 6,
    S2wDisassociated = 7,
    S2wAppReset = 8,
    S2wStandByAlarm = 9,
    S2wStandByTimer = 10,
    S2wWarmBoot = 11,
    S2wDeepSleep = 12,
    S2wAppStart = 13,
    S2wConnectionDataEnd = 18,
    S2wTransferSuccess = 20,
    S2wTransferFailure = 21,
    S2wFramedDataEnd = 22,
    S2wNewConnection = 24,
    S2wRepeatedEscape = 25,
};

// The result code a text stands for (0 when it stands for none).
int gs2kClassifyMessage(std::string_view text);

// Where the parser's own answers to the module go: one AT text each.
using S2wAnswerSink = std::function<void(std::string_view)>;

inline constexpr std::string_view kGs2kWebPage = "/gainspan/profile/mcu";
inline constexpr int kGs2kXmlReplyValues = 6;  // the page's four values
inline constexpr int kGs2kXmlReplyPostDone = 7;

// Sends the web server's answer of the type (6: the page's values, 7: the end of a post) for the
// connection; the LED value is the one the last post set.
void gs2kSendXmlReply(const S2wAnswerSink& sink, char connectionId, int type, int code, std::string_view page,
                      std::uint8_t ledValue);

// True for a line of scan results: its first comma-separated field is a BSSID.
bool gs2kIsScanDataLine(std::string_view line);

class S2wParser {
public:
    static constexpr std::size_t kLineBufferBytes = 4096;
    static constexpr std::size_t kDataBufferBytes = 512;
    static constexpr std::size_t kFieldBytes = 64;

    // Idle, empty buffers, flags cleared; the LED value stays.
    void reset();

    // One byte of the module's output; the result code it completes, 0 when none.
    int feed(std::uint8_t byte);

    // Feeds a reply until its first non-zero code, which is returned (0 when the reply ends first).
    // An escape sequence whose payload the reply does not hold is abandoned at its end: the payload
    // comes in the same reply or not at all. An unfinished line carries over to the next reply.
    int parseReply(std::span<const std::uint8_t> reply);

    // The lines of the current reply, as far as the line buffer holds them.
    std::string_view replyText() const { return {line_.data(), lineLength_}; }
    std::string_view connectionData() const { return {data_.data(), dataLength_}; }
    std::uint8_t ledValue() const { return ledValue_; }
    bool escapeFlag() const { return escapeFlag_; }

    void setAnswerSink(S2wAnswerSink sink) { sink_ = std::move(sink); }

private:
    enum class State {
        Idle,
        InLine,
        SkipLine,  // the rest of a line that did not fit
        AfterEscape,
        ConnectionData,
        ConnectionDataEscape,
        Length,         // a fixed count of length digits
        LengthToColon,  // up to four length digits ended by ':'
        Payload,
        WebConnectionId,
        WebStatus,
    };
    // What the payload after a length is.
    enum class Framed { Data, LengthFramedData, WebRequest, WebPost };

    int idle(std::uint8_t byte);
    int inLine(std::uint8_t byte);
    int afterEscape(std::uint8_t byte);
    int lengthDigit(std::uint8_t byte);
    int payloadByte(std::uint8_t byte);
    int beginPayload();
    int endPayload();
    void startLength(Framed framed);
    void clearLine();
    void keepData(std::uint8_t byte);
    void takePost();
    bool inEscapePayload() const;

    State state_ = State::Idle;
    std::array<char, kLineBufferBytes> line_{};
    std::size_t lineLength_ = 0;
    std::size_t lineStart_ = 0;
    // The reply's status lines (its lines but the scan data), which are what gets classified.
    std::array<char, kLineBufferBytes> status_{};
    std::size_t statusLength_ = 0;
    bool escapeFlag_ = false;

    std::array<char, kDataBufferBytes> data_{};
    std::size_t dataLength_ = 0;

    Framed framed_ = Framed::Data;
    int lengthDigits_ = 0;
    std::size_t length_ = 0;
    std::size_t remaining_ = 0;

    char connectionId_ = 0;
    char postConnectionId_ = 0;  // 0: no post is being received
    char statusDigit_ = 0;
    std::string name_;
    std::string value_;
    std::uint8_t ledValue_ = 0;

    S2wAnswerSink sink_;
};

// The module's one parser, shared by every session of the process.
S2wParser& gs2kReplyParser();

}  // namespace linkhold
