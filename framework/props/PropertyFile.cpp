#include "framework/props/PropertyFile.h"

#include <array>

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

bool parsePropertyLines(std::string_view lines, PropertyFileMap& map) {
    bool wellFormed = true;
    std::size_t begin = 0;
    for (auto end = lines.find('\n'); end != std::string_view::npos; begin = end + 1, end = lines.find('\n', begin)) {
        const std::string_view line = lines.substr(begin, end - begin);
        const auto bar = line.find('|');
        const auto equals = bar == std::string_view::npos ? bar : line.find('=', bar);
        if (bar == std::string_view::npos || bar == 0 || equals == std::string_view::npos) {
            wellFormed = false;
            continue;
        }
        map[std::string(line.substr(0, bar))] =
            StoredValue{std::string(line.substr(0, equals)), std::string(line.substr(equals + 1))};
    }
    return wellFormed;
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

}  // namespace

bool writePropertyFile(const std::wstring& path, std::string_view lines) {
    const std::wstring temporaryPath = temporaryOf(path);
    const std::string host = fs::hostPath(path);
    const std::string temporary = fs::hostPath(temporaryPath);
    if (!fs::ensureParentFolder(host)) return false;
    const std::uint16_t crc = crc16Maxim(lines);
    const char check[kCheckBytes] = {static_cast<char>(crc & 0xFF), static_cast<char>(crc >> 8)};
    bool written;
    {
        FileStream file(temporaryPath, FileStream::Write | FileStream::Truncate);
        written = file.good() &&
                  (lines.empty() ||
                   file.write(lines.data(), static_cast<int>(lines.size())) == static_cast<int>(lines.size())) &&
                  file.write(check, kCheckBytes) == static_cast<int>(kCheckBytes);
        file.close();
        written = written && file.good();
    }
    if (!written || !fs::syncFile(temporary) || !fs::replaceFile(temporary, host)) {
        fs::removeFile(temporary);
        return false;
    }
    return true;
}

bool removePropertyFile(const std::wstring& path) {
    return fs::removeFile(fs::hostPath(path));
}

bool removeStaleTemporary(const std::wstring& path) {
    const std::string temporary = fs::hostPath(temporaryOf(path));
    return fs::entryKind(temporary) == fs::EntryKind::Missing || fs::removeFile(temporary);
}
