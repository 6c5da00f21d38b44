#include "framework/props/PropertyFile.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <optional>

#include "framework/props/Property.h"
#include "framework/streams/FileStream.h"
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

bool parsePropertyFile(std::string_view bytes, PropertyFileMap& map) {
    if (bytes.size() <= kCheckBytes) return false;
    const std::string_view lines = bytes.substr(0, bytes.size() - kCheckBytes);
    const auto low = static_cast<unsigned char>(bytes[bytes.size() - 2]);
    const auto high = static_cast<unsigned char>(bytes[bytes.size() - 1]);
    if (crc16Maxim(lines) != static_cast<std::uint16_t>(low | (high << 8))) return false;
    return parsePropertyLines(lines, map);
}

PropertyFileText readPropertyFile(const std::wstring& path) {
    PropertyFileText result;
    const std::string host = fs::hostPath(path);
    if (fs::entryKind(host) == fs::EntryKind::Missing) return result;
    result.state = PropertyFileState::Unreadable;
    FileStream file(path, FileStream::Read);
    if (!file.good()) return result;
    const unsigned size = file.size();
    if (size == ~0u || size > 0x7FFFFFFF) return result;
    std::string bytes(size, '\0');
    if (size > 0 && file.read(bytes.data(), static_cast<int>(size)) != static_cast<int>(size)) return result;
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

bool loadPropertyFile(const std::wstring& path, PropertyFileMap& map) {
    const PropertyFileText file = readPropertyFile(path);
    return file.state == PropertyFileState::Good && parsePropertyLines(file.lines, map);
}

std::string damageOf(const PropertyFileText& file) {
    switch (file.state) {
        case PropertyFileState::Missing:
            return {};
        case PropertyFileState::Unreadable:
            return "it cannot be read";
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
    std::size_t begin = 0;
    while (begin < lines.size()) {
        auto end = lines.find('\n', begin);
        if (end == std::string_view::npos) end = lines.size();
        const std::string_view current = lines.substr(begin, end - begin);
        if (!replaced && startsWithKeyPart(current, keyPart)) {
            result += line;
            replaced = true;
        } else {
            result += current;
        }
        result += '\n';
        begin = end + 1;
    }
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

// What the last failed call left in errno, or what is known without it.
std::string failure(const char* otherwise) {
    const int code = errno;
    return code != 0 ? std::strerror(code) : otherwise;
}

// Writes the parts, one after the other, in place of the file (see the header). FileStream does not
// say why it failed; what failed beneath it leaves its code in errno, cleared before each step. The
// writes are one step: a buffered write may fail only when a later one flushes.
bool replaceWhole(const std::wstring& path, std::string_view first, std::string_view second, std::string* reason) {
    const std::wstring temporaryPath = temporaryOf(path);
    const std::string host = fs::hostPath(path);
    const std::string temporary = fs::hostPath(temporaryPath);
    std::string why;
    const auto step = [&why](const char* otherwise, auto done) {
        if (!why.empty()) return;
        errno = 0;
        if (!done()) why = failure(otherwise);
    };
    step("its folder cannot be made", [&] { return fs::ensureParentFolder(host); });
    {
        std::optional<FileStream> file;
        step("its temporary cannot be made", [&] {
            file.emplace(temporaryPath, FileStream::Write | FileStream::Truncate);
            return file->good();
        });
        step("the write was cut short", [&] {
            bool written = true;
            for (const std::string_view part : {first, second})
                written = written && (part.empty() || file->write(part.data(), static_cast<int>(part.size())) ==
                                                          static_cast<int>(part.size()));
            file->close();
            return written && file->good();
        });
    }
    step("the write cannot be synced", [&] { return fs::syncFile(temporary); });
    step("the temporary cannot be renamed", [&] { return fs::replaceFile(temporary, host); });
    if (why.empty()) return true;
    fs::removeFile(temporary);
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
    for (const std::wstring& left : {temporaryOf(path), temporaryOf(damagedCopyOf(path))}) {
        const std::string temporary = fs::hostPath(left);
        removed = (fs::entryKind(temporary) == fs::EntryKind::Missing || fs::removeFile(temporary)) && removed;
    }
    return removed;
}
