/*
 * Turns one script line for the upgrader simulator into a Step. tokenize splits the line into
 * words. LineParser then picks the step kind from the first word and reads the arguments that kind
 * takes, each helper advancing next_; any words left over become an error. parseLine returns a
 * ParsedLine carrying either a step or an error message, and a blank or comment-only line carries
 * neither.
 */
#include "tools/upgrader-sim/Script.h"

#include <charconv>
#include <limits>

#include "skiffpane/link/UpgradeCodes.h"
#include "skiffpane/link/UpgradeSharedMemory.h"

namespace upgrader_sim {
namespace {

// One hour in milliseconds, the cap on sleep durations and on time-outs.
constexpr std::uint32_t kMaxMilliseconds = 3'600'000;

// Splits a line into words; "double quotes" hold spaces, \" and \\ inside them; # starts a comment.
bool tokenize(std::string_view line, std::vector<std::string>& words, std::string& error) {
    // A quote or "#" counts only at the start of a word, so ab"c and a#b are single words. Words
    // found before a failure stay in the caller's vector.
    std::size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (c == '#') {
            return true;
        } else if (c == '"') {
            std::string word;
            for (++i;; ++i) {
                if (i >= line.size()) {
                    error = "unterminated quote";
                    return false;
                }
                if (line[i] == '"') break;
                if (line[i] == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) ++i;
                word += line[i];
            }
            // Skips the closing quote; the next character starts a new word even with no space, so
            // "a"b gives the words a and b.
            ++i;
            words.push_back(std::move(word));
        } else {
            std::size_t end = line.find_first_of(" \t\r", i);
            if (end == std::string_view::npos) end = line.size();
            words.emplace_back(line.substr(i, end - i));
            i = end;
        }
    }
    return true;
}

std::optional<std::uint32_t> parseNumber(std::string_view token, std::uint32_t max) {
    std::uint32_t value = 0;
    auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
    // The whole token must be digits: from_chars takes no sign or space, "12ms" fails because end
    // stops at 'm', and values above max or beyond uint32 fail.
    if (ec != std::errc() || end != token.data() + token.size() || value > max) return std::nullopt;
    return value;
}

class LineParser {
public:
    explicit LineParser(std::vector<std::string> words) : words_(std::move(words)) {}

    ParsedLine parse() {
        ParsedLine result;
        // A line with no words returns neither a step nor an error.
        if (words_.empty()) return result;
        Step step;
        if (!parseStep(step)) {
            result.error = error_;
        } else if (next_ < words_.size()) {
            result.error = "unexpected \"" + words_[next_] + "\"";
        } else {
            result.step = std::move(step);
        }
        return result;
    }

private:
    bool parseStep(Step& step) {
        const std::string& verb = words_[0];
        next_ = 1;
        if (verb == "post" || verb == "write") {
            step.kind = verb == "post" ? StepKind::Post : StepKind::Write;
            // post and write take one or more codes. expect-command takes exactly one code, so in
            // "expect-command 3 500" the 3 is the code and the 500 is its time-out.
            return codes(step, true);
        }
        if (verb == "signal") {
            step.kind = StepKind::Signal;
            return signalTarget(step);
        }
        if (verb == "printer-info" || verb == "package-info") {
            step.kind = verb == "printer-info" ? StepKind::PrinterInfo : StepKind::PackageInfo;
            return texts(step);
        }
        if (verb == "package-size") {
            step.kind = StepKind::PackageSize;
            return number(step.number, std::numeric_limits<std::uint32_t>::max(), "a size in bytes");
        }
        if (verb == "request-close" || verb == "start-confirm") {
            step.kind = verb == "request-close" ? StepKind::RequestClose : StepKind::StartConfirm;
            return optionalTimeout(step);
        }
        if (verb == "expect-command") {
            step.kind = StepKind::ExpectCommand;
            return codes(step, false) && optionalTimeout(step);
        }
        if (verb == "wait-command") {
            step.kind = StepKind::WaitCommand;
            return optionalTimeout(step);
        }
        if (verb == "hold-mutex" || verb == "release-mutex") {
            step.kind = verb == "hold-mutex" ? StepKind::HoldMutex : StepKind::ReleaseMutex;
            return true;
        }
        if (verb == "sleep") {
            step.kind = StepKind::Sleep;
            return number(step.number, kMaxMilliseconds, "a duration in milliseconds");
        }
        if (verb == "echo") {
            step.kind = StepKind::Echo;
            // Joins the remaining words with single spaces, so runs of spaces survive only inside
            // quotes: echo a   b gives "a b".
            for (; next_ < words_.size(); ++next_) {
                if (!step.text.empty()) step.text += ' ';
                step.text += words_[next_];
            }
            return true;
        }
        return fail("unknown step \"" + verb + "\"");
    }

    // With many false, the do-while reads exactly one code.
    bool codes(Step& step, bool many) {
        if (next_ >= words_.size()) return fail("a message code is missing");
        do {
            auto code = parseCode(words_[next_]);
            if (!code) return fail("\"" + words_[next_] + "\" is not a message code");
            step.codes.push_back(*code);
            ++next_;
        } while (many && next_ < words_.size());
        return true;
    }

    bool signalTarget(Step& step) {
        if (next_ >= words_.size()) return fail("say which event: ui, close or confirm");
        const std::string& target = words_[next_++];
        if (target == "ui") {
            step.signal = SignalTarget::UiEvent;
        } else if (target == "close") {
            step.signal = SignalTarget::RequestClose;
        } else if (target == "confirm") {
            step.signal = SignalTarget::StartConfirm;
        } else {
            return fail("\"" + target + "\" is not ui, close or confirm");
        }
        return true;
    }

    bool texts(Step& step) {
        // Fills each entry of step.texts in order from the next words; a text longer than
        // kInfoTextSize bytes is refused.
        for (std::string& text : step.texts) {
            if (next_ >= words_.size()) return fail("three texts are needed: version, device name, region");
            text = words_[next_++];
            if (text.size() > skiffpane::kInfoTextSize) {
                return fail("\"" + text + "\" is longer than " + std::to_string(skiffpane::kInfoTextSize) + " bytes");
            }
        }
        return true;
    }

    bool number(std::uint32_t& value, std::uint32_t max, const char* what) {
        if (next_ >= words_.size()) return fail(std::string(what) + " is missing");
        auto parsed = parseNumber(words_[next_], max);
        if (!parsed) return fail("\"" + words_[next_] + "\" is not " + what + " (0 to " + std::to_string(max) + ")");
        value = *parsed;
        ++next_;
        return true;
    }

    bool optionalTimeout(Step& step) {
        // With no word left, step.timeout keeps its default. A word that is present must be a
        // valid number.
        if (next_ >= words_.size()) return true;
        std::uint32_t ms = 0;
        if (!number(ms, kMaxMilliseconds, "a time-out in milliseconds")) return false;
        step.timeout = std::chrono::milliseconds(ms);
        return true;
    }

    bool fail(std::string message) {
        error_ = std::move(message);
        return false;
    }

    std::vector<std::string> words_;
    std::size_t next_ = 0;
    std::string error_;
};

}  // namespace

std::optional<std::uint8_t> parseCode(std::string_view token) {
    // A number is tried first, so "7" is code 7. A name is then tried as written, and finally with
    // "Msg" in front, so a message named MsgX can be written as X.
    if (auto number = parseNumber(token, 255)) return static_cast<std::uint8_t>(*number);
    if (auto code = skiffpane::upgradeProgressMsgFromName(token)) return static_cast<std::uint8_t>(*code);
    if (auto code = skiffpane::upgradeProgressMsgFromName("Msg" + std::string(token))) {
        return static_cast<std::uint8_t>(*code);
    }
    return std::nullopt;
}

ParsedLine parseLine(std::string_view line) {
    std::vector<std::string> words;
    ParsedLine result;
    // A tokenize error is returned as it is, with no step.
    if (!tokenize(line, words, result.error)) return result;
    return LineParser(std::move(words)).parse();
}

}  // namespace upgrader_sim
