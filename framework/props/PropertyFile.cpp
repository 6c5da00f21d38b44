#include "framework/props/PropertyFile.h"

#include <array>
#include <cerrno>

#include "framework/props/Property.h"
#include "platform/fs/PrinterFileSystem.h"

namespace fs = platform::fs;

namespace {

constexpr std::size_t kCheckBytes = 2;

constexpr std::array<std::uint16_t, 256> makeCrcTable() {
    std::array<std::uint16_t, 256> table{};
    for (unsigned byte = 0; byte < 256; ++byte) {
        std::uint16_t crc = static_cast<std::uint16_t>(byte);
        for (int bit = 0; bit < 8; ++bit) crc = static_cast<std::uint16_t>((crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1);
        table[byte] = crc;
    }
    return table;
}

constexpr auto kCrcTable = makeCrcTable();

// A well-formed line has a "|" after its first byte and a "=" after that.
bool splitLine(std::string_view line, std::size_t& bar, std::size_t& equals) {
    bar = line.find('|');
    equals = bar == std::string_view::npos ? bar : line.find('=', bar);
    return bar != std::string_view::npos && bar != 0 && equals != std::string_view::npos;
}

// Calls each(line) for every piece of the text that a line feed ends.
template <typename Each>
void forEachEndedLine(std::string_view text, Each each) {
    std::size_t begin = 0;
    for (auto end = text.find('\n'); end != std::string_view::npos; begin = end + 1, end = text.find('\n', begin))
        each(text.substr(begin, end - begin));
}

bool startsWithKeyPart(std::string_view line, const std::string& keyPart) {
    // The key part must be followed by "=", so that "..:Name" never matches a line of "..:Name2".
    return line.size() > keyPart.size() && line.compare(0, keyPart.size(), keyPart) == 0 && line[keyPart.size()] == '=';
}

}  // namespace

std::uint16_t crc16Maxim(std::string_view bytes) {
    std::uint16_t crc = 0;
    for (unsigned char byte : bytes) crc = static_cast<std::uint16_t>((crc >> 8) ^ kCrcTable[(crc ^ byte) & 0xFF]);
    return static_cast<std::uint16_t>(~crc);
}

std::string formatPropertyLine(const Property& property) {
    return property.propertyKey() + "|" + property.getGroupName() + ":" + property.getName();
}

bool parsePropertyLines(std::string_view lines, PropertyFileMap& map, std::size_t* malformed) {
    std::size_t number = 0;
    std::size_t firstBad = 0;
    forEachEndedLine(lines, [&](std::string_view line) {
        ++number;
        std::size_t bar, equals;
        if (!splitLine(line, bar, equals)) {
            if (firstBad == 0) firstBad = number;
            return;
        }
        map[std::string(line.substr(0, bar))] =
            StoredValue{std::string(line.substr(0, equals)), std::string(line.substr(equals + 1))};
    });
    if (malformed) *malformed = firstBad;
    return firstBad == 0;
}

std::string readableLines(std::string_view bytes) {
    std::string kept;
    forEachEndedLine(bytes, [&](std::string_view line) {
        std::size_t bar, equals;
        if (!splitLine(line, bar, equals)) return;
        kept += line;
        kept += '\n';
    });
    return kept;
}

namespace {

// A whole file's bytes taken apart into its lines and its check value.
PropertyFileText textOf(std::string bytes) {
    PropertyFileText result;
    const std::size_t size = bytes.size();
    if (size <= kCheckBytes) {
        result.state = PropertyFileState::BadCheck;
        result.lines = std::move(bytes);
        return result;
    }
    const auto low = static_cast<unsigned char>(bytes[size - 2]);
    const auto high = static_cast<unsigned char>(bytes[size - 1]);
    result.check = bytes.substr(size - kCheckBytes);
    bytes.resize(size - kCheckBytes);
    result.state = crc16Maxim(bytes) == static_cast<std::uint16_t>(low | (high << 8)) ? PropertyFileState::Good
                                                                                      : PropertyFileState::BadCheck;
    result.lines = std::move(bytes);
    return result;
}

}  // namespace

bool parsePropertyFile(std::string_view bytes, PropertyFileMap& map) {
    const PropertyFileText file = textOf(std::string(bytes));
    return file.state == PropertyFileState::Good && parsePropertyLines(file.lines, map);
}

PropertyFileText readPropertyFile(const std::wstring& path) {
    fs::FileContents contents = fs::readFile(fs::hostPath(path));
    if (contents.outcome == fs::FileContents::Outcome::Read) return textOf(std::move(contents.bytes));
    PropertyFileText result;
    if (contents.outcome == fs::FileContents::Outcome::Failed) {
        result.state = PropertyFileState::Unreadable;
        result.failure = std::move(contents.failure);
    }
    return result;
}

bool loadPropertyFile(const std::wstring& path, PropertyFileMap& map) {
    const PropertyFileText file = readPropertyFile(path);
    return file.state == PropertyFileState::Good && parsePropertyLines(file.lines, map);
}

std::string damageOf(const PropertyFileText& file) {
    switch (file.state) {
        case PropertyFileState::Missing:
            return {};
        case PropertyFileState::Unreadable:
            return "it cannot be read: " + file.failure;
        case PropertyFileState::BadCheck:
            if (file.check.empty())
                return file.lines.empty() ? "it is empty"
                                          : "it holds " + std::to_string(file.lines.size()) + " bytes, no check value";
            return "its check value does not match its lines";
        case PropertyFileState::Good:
            break;
    }
    PropertyFileMap ignored;
    std::size_t malformed = 0;
    if (parsePropertyLines(file.lines, ignored, &malformed)) return {};
    return "line " + std::to_string(malformed) + " cannot be read";
}

std::wstring damagedCopyOf(const std::wstring& path) {
    return path + L".damaged";
}

bool storableLine(std::string_view line) {
    return line.find_first_of("\r\n") == std::string_view::npos;
}

std::string applyPropertyLine(std::string_view lines, const std::string& keyPart, const std::string& line) {
    std::string result;
    result.reserve(lines.size() + line.size() + 1);
    bool replaced = false;
    forEachEndedLine(lines, [&](std::string_view current) {
        const bool mine = !replaced && startsWithKeyPart(current, keyPart);
        replaced = replaced || mine;
        result += mine ? std::string_view(line) : current;
        result += '\n';
    });
    if (!replaced) {
        result += line;
        result += '\n';
    }
    return result;
}

namespace {

std::wstring temporaryOf(const std::wstring& path) {
    return path + L".tmp";
}

bool replaceWhole(const std::wstring& path, std::string_view first, std::string_view second, std::string* reason) {
    std::string why = fs::replaceFileWith(fs::hostPath(path), fs::hostPath(temporaryOf(path)), {first, second});
    if (why.empty()) return true;
    if (reason) *reason = std::move(why);
    return false;
}

}  // namespace

bool writePropertyFile(const std::wstring& path, std::string_view lines, std::string* reason) {
    const std::uint16_t crc = crc16Maxim(lines);
    const char check[kCheckBytes] = {static_cast<char>(crc & 0xFF), static_cast<char>(crc >> 8)};
    return replaceWhole(path, lines, std::string_view(check, kCheckBytes), reason);
}

bool keepDamagedFile(const std::wstring& path, std::string_view bytes, std::string* reason) {
    std::string why;
    if (replaceWhole(damagedCopyOf(path), bytes, {}, &why)) return true;
    if (reason) *reason = "cannot keep " + fs::hostPath(damagedCopyOf(path)) + ": " + why;
    return false;
}

bool removePropertyFile(const std::wstring& path) {
    return fs::removeFile(fs::hostPath(path));
}

bool removeStaleTemporary(const std::wstring& path) {
    bool removed = true;
    for (const std::wstring& left : {temporaryOf(path), temporaryOf(damagedCopyOf(path))})
        removed = (removePropertyFile(left) || errno == ENOENT || errno == ENOTDIR) && removed;
    return removed;
}
