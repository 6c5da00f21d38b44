#pragma once
// The property file: one line per property, "<propertyKey>|<group name>:<name>=<value>\n", closed by
// the CRC-16/MAXIM of every byte before it, two bytes, low byte first. No header, no escaping; a text
// holding a line feed or carriage return can therefore never be written (storableLine).
//
// Files are replaced whole: the new text goes to a temporary file beside the old one, is synced and
// renamed over it, so a reader (or a restart after a crash) sees the old file or the new one.
//
// A file that does not load (its check value wrong, a line that cannot be read) is damaged: what
// it holds is kept once in "<file>.damaged", and its rewrite keeps every well-formed line.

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
// Parses the lines alone (no check value). A last piece without a line feed is no line: it is not
// read. The number of the first malformed line (from 1) goes to *malformed when one is given.
bool parsePropertyLines(std::string_view lines, PropertyFileMap& map, std::size_t* malformed = nullptr);
// The well-formed lines of a damaged file's bytes, each with its line feed, in their order: what a
// rewrite keeps. A last piece without a line feed (a file cut short) is not one of them.
std::string readableLines(std::string_view bytes);

enum class PropertyFileState {
    Missing,     // no such file (ENOENT, ENOTDIR): its old text is empty
    Unreadable,  // may exist but cannot be read now (any other error): never taken for empty
    BadCheck,    // 2 bytes or fewer, or its check value does not match
    Good,        // its check value matches (lines are not looked at)
};

struct PropertyFileText {
    PropertyFileState state = PropertyFileState::Missing;
    std::string lines;    // the text before the check value (for BadCheck: everything read but check)
    std::string check;    // the last two bytes when there were more than two
    std::string failure;  // for Unreadable: why ("Input/output error")
};

// Paths are the printer's (platform/fs maps them onto the host).
PropertyFileText readPropertyFile(const std::wstring& path);
bool loadPropertyFile(const std::wstring& path, PropertyFileMap& map);
// Why a file that exists does not load ("its check value does not match", "line 3 cannot be
// read"); empty when it loads or is missing.
std::string damageOf(const PropertyFileText& file);
std::wstring damagedCopyOf(const std::wstring& path);

// False when the line contains a line feed or carriage return.
bool storableLine(std::string_view line);
// The text with the first line of this key part replaced by the line, or the line appended when no
// line has it. Every line of the result ends with a line feed. As for the loader, a last piece
// without a line feed is no line and is not kept: a file that loads keeps loading after a store,
// with the same values and the one set.
std::string applyPropertyLine(std::string_view lines, const std::string& keyPart, const std::string& line);
// Writes the lines and their check value in place of the file (see above; made 0644, or narrower by
// the umask); false when the file could not be replaced durably: the old file is then as it was, or
// the new one is in place but its folder could not be synced (fs::replaceFileWith). Why it failed
// goes to *reason when given ("No space left on device").
bool writePropertyFile(const std::wstring& path, std::string_view lines, std::string* reason = nullptr);
// Keeps a damaged file's bytes in its damagedCopyOf, replaced whole as above.
bool keepDamagedFile(const std::wstring& path, std::string_view bytes, std::string* reason = nullptr);
bool removePropertyFile(const std::wstring& path);
// Removes the temporaries of rewrites that a process ended before their rename (killed, power lost);
// call it only while no rewrite of the file runs. False when one is there and stays.
bool removeStaleTemporary(const std::wstring& path);
