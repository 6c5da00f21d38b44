// The parser's results, value and messages, on a fixed set of texts, against a record taken from an
// earlier build: the fuzz corpus, the texts of the parser's tests, and some 2,000 generated ones
// (lenient forms, escapes, nesting at the limits, broken texts). Any change in what the parser
// accepts, builds or says shows here. After an intended change, write the record again:
//   JSON_PARSER_RECORD=1 build/tests/framework_json_tests --gtest_filter='JSONParserRecord.*'

#include "framework/json/JSONParser.h"
#include "framework/json/tests/NestedText.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Runs the parser over a fixed, ordered list of texts and turns each result into one line: a hash
// and length of a full dump of the value, then what the parser wrote to stderr. recordedTexts
// builds the list from the corpus files, the texts of the parser's tests, a range of nesting
// depths and a seeded TextGenerator. resultLine parses one text with stderr redirected, then hands
// the value to dump and the dump to fnv1a. The test compares the lines with the record file in
// order, or rewrites the file when JSON_PARSER_RECORD is set. A recording and a later check
// therefore only agree while the list keeps the same texts in the same order.
const char* const recordPath = PRINTER_SOURCE_DIR "/framework/json/tests/parser-results.txt";

// Every kind, every byte and every float bit of the value; without recursion, as values nest
// thousands deep here.
void dump(std::string& out, const JSONValue& root) {
    // One container being walked: next is the index of the child to visit, and equals the child
    // count once every child is written.
    struct Open {
        const JSONValue* value;
        std::size_t next;
    };
    // Stands in for the call stack; its size is the current depth, so a text nested 12,000 deep
    // costs heap memory, not stack frames.
    std::vector<Open> open;
    // Writes a scalar whole, or opens a container; true for a container.
    auto enter = [&](const JSONValue& value) {
        char buffer[40];
        switch (value.type) {
            case JSONValueType::Integer:
                // PRId64 keeps the format right for int64_t whatever type it is on the platform.
                std::snprintf(buffer, sizeof buffer, "i%" PRId64, value.integerValue);
                out += buffer;
                return false;
            case JSONValueType::Float:
                // %a writes the exact binary value in hex, so two floats that print alike in
                // decimal still give different dumps.
                std::snprintf(buffer, sizeof buffer, "f%a", value.floatValue);
                out += buffer;
                return false;
            case JSONValueType::Bool:
                out += value.boolValue ? "T" : "F";
                return false;
            case JSONValueType::Null:
                out += 'N';
                return false;
            case JSONValueType::String:
                // The length prefix marks where the bytes end, so a string holding ',' or ']'
                // cannot be mistaken for structure.
                out += 's' + std::to_string(value.stringValue.size()) + ':' + value.stringValue;
                return false;
            case JSONValueType::Array:
                out += '[';
                break;
            case JSONValueType::Object:
                out += '{';
                break;
        }
        open.push_back({&value, 0});
        return true;
    };
    enter(root);
    while (!open.empty()) {
        const JSONValue& value = *open.back().value;
        const std::size_t at = open.back().next++;
        // One index past the last child closes the container. For [1,[2]] the walk writes
        // "[i1,[i2,],]": every child, container or scalar, is followed by a comma.
        if (at == (value.isArray() ? value.arrayValue.size() : value.objectValue.size())) {
            out += value.isArray() ? ']' : '}';
            open.pop_back();
            // A closed container is a finished child of the one below it, so it gets the same
            // trailing comma as a scalar; the root gets none.
            if (!open.empty()) out += ',';
            continue;
        }
        const JSONValue* child = nullptr;
        if (value.isArray()) {
            child = &value.arrayValue[at];
        } else {
            // Reaches the at-th member by offset from begin, so members are dumped in the object's
            // own order.
            const auto& [key, member] = *(value.objectValue.begin() + static_cast<std::ptrdiff_t>(at));
            // Keys get the same length prefix as strings, and '=' marks where the member's value
            // starts.
            out += 'k' + std::to_string(key.size()) + ':' + key + '=';
            child = &member;
        }
        if (!enter(*child)) out += ',';
    }
}

// Hashes the bytes FNV-1a style: each byte is xored into the state, then the state is multiplied,
// all modulo 2^64.
std::uint64_t fnv1a(const std::string& bytes) {
    std::uint64_t hash = 0xcbf29ce484222325u;
    for (unsigned char c : bytes) hash = (hash ^ c) * 0x100000001b3u;
    return hash;
}

// What one text parses to, with what the parser wrote to stderr, as one line of the record.
std::string resultLine(const std::string& text) {
    // Flushes first so nothing buffered earlier lands in the capture file.
    std::fflush(stderr);
    // Keeps a copy of descriptor 2 so it can be put back after the parse.
    int saved = ::dup(2);
    std::FILE* capture = std::tmpfile();
    ::dup2(::fileno(capture), 2);
    JSONValue value = parseJSONString(text.c_str());
    // Flushes again before restoring, or buffered messages would reach the real stderr and be
    // missing from the line.
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    std::rewind(capture);
    std::string messages;
    // Newlines become '|' so that every message of one text fits on one line of the record.
    for (int c; (c = std::fgetc(capture)) != EOF;) messages += c == '\n' ? '|' : static_cast<char>(c);
    std::fclose(capture);

    std::string dumped;
    dump(dumped, value);
    char digest[20];
    // Sixteen hex digits plus the terminator fit in the 20-byte buffer.
    std::snprintf(digest, sizeof digest, "%016" PRIx64, fnv1a(dumped));
    std::string line = digest;
    // The line is digest, dump length, then messages. A text that parses without messages ends in
    // a blank, e.g. "<16 hex digits> 2 " for "{}".
    line += ' ' + std::to_string(dumped.size()) + ' ' + messages;
    return line;
}

// Random texts built from the pieces the scanner and the grammar care about. One draw a statement,
// so that every compiler makes the same texts.
class TextGenerator {
public:
    explicit TextGenerator(unsigned seed) : random_(seed) {}

    std::string value(int depth) {
        // Past depth 4 only cases 0 to 6 can be drawn, all scalars or stray tokens, so generated
        // nesting stops growing.
        switch (pick(depth > 4 ? 7 : 10)) {
            case 0:
                return number();
            case 1:
                return doubleQuoted();
            case 2:
                return singleQuoted();
            case 3:
                return pickOf({"true", "false", "null", "TRUE", "nul", "truefalse", "nullx"});
            case 4: {
                // The two draws are separate statements because the order in which the operands of
                // + are evaluated is unspecified; one expression could draw noise before the
                // string.
                std::string text = doubleQuoted();
                return text + noise();
            }
            case 5: {
                std::string text = noise();
                return text + number();
            }
            case 6:
                // Stray punctuation, or nothing at all, where a value should be.
                return pickOf({"", ",", "[", "]", "{", "}", ":"});
            case 7:
            case 8:
                return array(depth + 1);
            default:
                return object(depth + 1);
        }
    }

private:
    // Draws a number from 0 to count - 1; count must be at least 1.
    unsigned pick(unsigned count) { return std::uniform_int_distribution<unsigned>(0, count - 1)(random_); }
    std::string pickOf(std::initializer_list<const char*> choices) {
        return *(choices.begin() + pick(static_cast<unsigned>(choices.size())));
    }

    std::string space() { return pickOf({"", "", " ", "\n", "\t", "\r\n", "  \t"}); }
    // One draw in 12 gives a wrong separator (none, doubled, a blank or ';'); the others give a
    // comma.
    std::string separator() { return pick(12) == 0 ? pickOf({"", ",,", " ", ";"}) : ","; }
    std::string noise() { return pickOf({"", "x", "\x01", "\xC3\xA9", "\xFF", "#", "\\", "@!", "\r"}); }

    std::string number() {
        static const char* const forms[] = {
            "0",
            "-0",
            "+7",
            "12",
            "-123456789",
            "9223372036854775807",
            "-9223372036854775808",
            "99999999999999999999",
            "-99999999999999999999",
            "1.5",
            "-.5",
            ".25",
            "3.",
            "1e5",
            "1E-3",
            "2.5e+10",
            "+",
            "-",
            ".",
            "e5",
            "1e",
            "1.2.3",
            "1e999",
            "-1e999",
            "1e-400",
            "0x10",
            "00012",
            "4.9e-324",
            "1.7976931348623157e308",
            "+.e",
            "123abc",
        };
        // std::size gives the array's element count at compile time, so a new form joins the draw
        // without further changes.
        return forms[pick(std::size(forms))];
    }

    std::string doubleQuoted() {
        static const char* const pieces[] = {
            "a",
            "key",
            "Wireless Adapter",
            " ",
            "\\\"",
            "\\\\",
            "\\/",
            "\\b",
            "\\f",
            "\\n",
            "\\r",
            "\\t",
            "\\u0041",
            "\\u00e9",
            "\\u20AC",
            "\\ud83d\\ude00",
            "\\ud83d",
            "\\ude00",
            "\\ud83d\\u0041",
            "\\u0000",
            "\\u12",
            "\\u12zz",
            "\\q",
            "\\",
            "'",
            "\n",
            "\xC3\xA9",
            "\xF0\x9F\x98\x80",
            "\x7F",
            "DA821DC5-948D-4659-9B52-000000000001",
        };
        std::string text = "\"";
        // Zero to five pieces, each an escape, a broken escape, raw bytes or plain text.
        for (unsigned n = pick(6); n > 0; --n) text += pieces[pick(std::size(pieces))];
        // One string in 15 is left without its closing quote.
        if (pick(15) != 0) text += '"';
        return text;
    }

    std::string singleQuoted() {
        std::string text = "'";
        text += pickOf({"", "k", "a b", "b\\n", "\"q\"", "\\'", "\n"});
        // One in 10 is left unclosed.
        if (pick(10) != 0) text += '\'';
        return text;
    }

    // Before every entry but the first of a container.
    void separate(std::string& text, unsigned entry) {
        // The first entry takes no separator; a stray leading comma is added, or not, by the
        // caller's own draw.
        if (entry == 0) return;
        text += separator();
        text += space();
    }

    std::string array(int depth) {
        std::string text = "[";
        text += space();
        // One container in 8 starts with a comma before its first entry.
        if (pick(8) == 0) text += ",";
        for (unsigned n = pick(5), i = 0; i < n; ++i) {
            separate(text, i);
            text += value(depth);
            text += space();
        }
        if (pick(10) == 0) text += ",";
        // One in 20 is left unclosed.
        if (pick(20) != 0) text += "]";
        return text;
    }

    std::string object(int depth) {
        std::string text = "{";
        text += space();
        if (pick(8) == 0) text += ",";
        for (unsigned n = pick(5), i = 0; i < n; ++i) {
            // The conditional operator evaluates only the branch it takes, so the draws still come
            // one at a time and in a fixed order.
            std::string key = pick(5) == 0   ? singleQuoted()
                              : pick(3) == 0 ? doubleQuoted()
                                             : "\"" + pickOf({"a", "b", "a", ""}) + "\"";
            // One key in 30 is a number instead of a string.
            if (pick(30) == 0) key = number();
            separate(text, i);
            text += key;
            text += space();
            // The colon is left out one time in 25.
            if (pick(25)) text += ':';
            text += space();
            text += value(depth);
            text += space();
        }
        if (pick(10) == 0) text += ",";
        if (pick(20) != 0) text += "}";
        return text;
    }

    std::mt19937 random_;
};

std::vector<std::string> recordedTexts() {
    std::vector<std::string> texts;
    std::vector<std::filesystem::path> files;
    // Both fuzzers' corpora join the list: the JSON fuzzer's texts and the frames of the other
    // fuzzer.
    for (const char* folder : {"json_parse_fuzzer", "picl_frame_fuzzer"})
        for (const auto& entry : std::filesystem::directory_iterator(
                 std::filesystem::path(PRINTER_SOURCE_DIR "/fuzz/framework-json/corpus") / folder))
            files.push_back(entry.path());
    // directory_iterator gives no fixed order; sorting keeps the record's lines matched to the
    // same files.
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        texts.push_back(bytes.str());
        // This adds a second entry for each file longer than 20 bytes, so the line count follows
        // the corpus as well.
        if (texts.back().size() > 20) texts.push_back(texts.back().substr(20));  // a frame's text without its header
    }

    // The texts of the parser's tests.
    for (const char* text : {"{}",
                             "[]",
                             R"({"b": [1, -2, 2.5, true, false, null], "a": {"x": "y"}})",
                             "[,1]",
                             R"({,"a": 1})",
                             R"({"a": 1, "a": 2, "b": 3, "a": 4})",
                             "{'key': 'value'}",
                             "{\r\n\t\"a\"\r:\r1\r\n}",
                             "{} trailing letters",
                             "[nullx]",
                             "[TRUE Null]",
                             R"(["a\qb"])",
                             R"(["abc])",
                             "1",
                             "true",
                             R"("x")",
                             "[+]",
                             "[.]",
                             "[e5]",
                             "[1e]",
                             "[12.5, 1e5, -.5, 3.]",
                             "[9223372036854775807, -9223372036854775808]",
                             "[99999999999999999999, -99999999999999999999]",
                             "[1e999]",
                             "[1, 1.0, +]",
                             "",
                             "   ",
                             "[1,]",
                             "[1,,2]",
                             "[,]",
                             R"({"a": 1,})",
                             "{}{}",
                             "[1.2.3]",
                             "[truefalse]",
                             R"({"a" 1})",
                             "{1: 2}",
                             "[",
                             "}",
                             R"(["\u00e9"])",
                             R"(["\u20AC"])",
                             R"(["\ud83d\ude00"])",
                             R"(["\ud83d"])",
                             R"(["\ud83d\u0041"])",
                             R"(["\"\\\/\b\f\n\r\t"])",
                             R"(["a\u0000b"])",
                             "[\"raw\nline \xC3\xA9\"]",
                             R"(['b\n'])",
                             R"({"kept": [1, 2]})",
                             R"({"broken": [1, 2,]})",
                             R"(["a\qb", "c"])",
                             R"(["a\u12", "b"])"})
        texts.emplace_back(text);

    // Nesting on both sides of the parser's stack limit, in arrays, objects and the two mixed.
    for (int depth : {1,    2,    100,  3000, 3300, 3331, 3332, 3333, 3334, 3335,  3400,  4990,
                      4999, 5000, 5001, 9000, 9995, 9996, 9997, 9998, 9999, 10000, 10001, 12000}) {
        // Each depth gives bare, filled, trailed and unclosed arrays; 3331 to 3335 and 9995 to
        // 10001 bracket the two limits the other tests show for objects and arrays.
        texts.push_back(nested(depth, "[", "]", ""));
        texts.push_back(nested(depth, "[", "]", "1"));
        texts.push_back(nested(depth, "[", "]", "") + "x");
        texts.push_back(nested(depth, "[", "", "1"));
        // Objects and mixed shapes stop at 5001, beyond the object limit already shown near 3300.
        if (depth <= 5001) {
            texts.push_back(nested(depth, "{\"k\":", "}", "1"));
            texts.push_back(nested(depth, "{'k' :", "}", "\"v\""));
            texts.push_back(nested(depth, "{\"a\\n\":", "}", "[]"));
            // Each of these prefixes opens two containers, so half the count reaches the same
            // total depth.
            texts.push_back(nested(depth / 2, "[{\"k\":", "}]", "1"));
            texts.push_back(nested(depth / 2, "{\"k\":[", "]}", "1"));
            texts.push_back(nested(depth / 2, "[1,{\"k\":", "}]", "1"));
        }
    }

    // A fixed seed, so every run generates the same 2,000 texts.
    TextGenerator generator(20);
    for (int i = 0; i < 2000; ++i) {
        std::string text = generator.value(0);
        // About one text in 7 is cut to i % 5 fifths of its length. At i = 3 three fifths are
        // kept; at i = 10 nothing is left.
        if (i % 7 == 3 && !text.empty()) text.resize(text.size() * static_cast<std::size_t>(i % 5) / 5);  // cut short
        texts.push_back(text);
    }
    // After this cut, the bytes stored for each text are exactly the bytes the parser sees through
    // c_str.
    for (auto& text : texts) text.resize(std::strlen(text.c_str()));  // the parser reads up to the first zero byte
    return texts;
}

}  // namespace

TEST(JSONParserRecord, ResultsMatchTheRecord) {
    std::vector<std::string> lines;
    for (const std::string& text : recordedTexts()) lines.push_back(resultLine(text));

    // Setting the variable rewrites the record from this run and skips the comparison.
    if (std::getenv("JSON_PARSER_RECORD")) {
        std::ofstream out(recordPath, std::ios::binary);
        for (const std::string& line : lines) out << line << '\n';
        GTEST_SKIP() << "recorded " << lines.size() << " results in " << recordPath;
    }

    std::ifstream in(recordPath, std::ios::binary);
    // A missing record file fails the test here, before any comparison.
    ASSERT_TRUE(in) << recordPath;
    std::vector<std::string> recorded;
    for (std::string line; std::getline(in, line);) recorded.push_back(line);
    // A different count means the text list changed, and lines compared by index would no longer
    // match, so the test stops here.
    ASSERT_EQ(recorded.size(), lines.size());
    int differences = 0;
    // Every difference is counted, but only the first 20 are reported, to keep the output short.
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i] != recorded[i] && ++differences <= 20)
            ADD_FAILURE() << "text " << i << ": " << lines[i] << ", recorded " << recorded[i];
    EXPECT_EQ(differences, 0);
}
