#pragma once
// The property file: one line per property, "<propertyKey>|<group name>:<name>=<value>\n", closed by
// the CRC-16/MAXIM of every byte before it, two bytes, low byte first. No header, no escaping; a text
// holding a line feed or carriage return can therefore never be written (storableLine).
//
// Files are replaced whole: the new text goes to a temporary file beside the old one, is synced and
// renamed over it, so a reader (or a restart after a crash) sees the old file or the new one.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

class Property;

std::uint16_t crc16Maxim(std::string_view bytes);

// The part of a property's line before "=": propertyKey "|" group name ":" name.
std::string formatPropertyLine(const Property& property);

struct StoredValue {
    std::string keyPart;
    std::string value;
};
// From propertyKey to its line's key part and value.
using PropertyFileMap = std::map<std::string, StoredValue>;

// Parses a whole file's bytes into the map (a later line of a key replaces an earlier one). True
// when the check value matched and every line was well-formed; a malformed line is skipped.
bool parsePropertyFile(std::string_view bytes, PropertyFileMap& map);
// Parses the lines alone (no check value). A last piece without a line feed is not read.
bool parsePropertyLines(std::string_view lines, PropertyFileMap& map);

enum class PropertyFileState {
    Missing,     // no such file
    Unreadable,  // exists but cannot be read
    BadCheck,    // 2 bytes or fewer, or its check value does not match
    Good,        // its check value matches (lines are not looked at)
};

struct PropertyFileText {
    PropertyFileState state = PropertyFileState::Missing;
    std::string lines;  // the text before the check value (for BadCheck: everything read)
};

// Paths are the printer's (platform/fs maps them onto the host).
PropertyFileText readPropertyFile(const std::wstring& path);
bool loadPropertyFile(const std::wstring& path, PropertyFileMap& map);

// False when the line contains a line feed or carriage return.
bool storableLine(std::string_view line);
// The text with the first line of this key part replaced by the line, or the line appended when no
// line has it. Every line of the result ends with a line feed.
std::string applyPropertyLine(std::string_view lines, const std::string& keyPart, const std::string& line);
// Writes the lines and their check value in place of the file (see above); false when the file could
// not be replaced, and the old file is then as it was.
bool writePropertyFile(const std::wstring& path, std::string_view lines);
bool removePropertyFile(const std::wstring& path);
// Removes the temporary of a rewrite that a process ended before its rename (killed, power lost);
// call it only while no rewrite of the file runs. False when one is there and stays.
bool removeStaleTemporary(const std::wstring& path);
