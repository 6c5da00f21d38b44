#pragma once
// Stand-in for the printer's file system: its folders live below one root folder on the host.
//
// The root is PRINTER_ROOT when set (read on every call), else "printer-root" beside the program.
// A printer path "\Store\x", "/store/x", "/Hard Disk/x", "\boot\x" or "/Storage_Card/x" (either
// separator, any letter case) maps below the root. Any other path is a host path; it only has its
// backslashes turned into slashes. The host's own /boot, /store or /Storage_Card are never reached.
//
// Every printer path resolves below the root or is refused: "." and ".." are taken as the printer
// takes them, and a ".." that climbs out of the root, a ":" in a name (a drive letter such as
// "C:\x.png", or a device), a NUL anywhere (also in a host path, where it would cut the path short)
// and a symbolic link that leads out of the root are refused.
//
// The printer's file system ignores letter case and the host's does not: each name below the root
// is looked up among the entries that exist whatever their case, so a host file "Mixed/Half.png" is
// found as "/Hard Disk/Graphics/mixed/half.png" and a host file "mixed/half.png" as
// "/Hard Disk/Graphics/Mixed/Half.png" (ASCII letters). A name that does not exist yet is made in
// lowercase: "/Store/a.ini" is <root>/store/a.ini and "/Hard Disk/Graphics/" <root>/hard disk/graphics/.
//
// Wide paths hold one code point per character; host paths are UTF-8.
//
// Threading contract: no state of its own; any thread may call.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::fs {

// The running program's own file (host path); empty when it cannot be found.
std::string programFile();
std::string printerRoot();

// The host path of a printer path (or of a host path), nullopt when it is refused.
std::optional<std::string> resolveHostPath(std::string_view path);

// What hostPath gives for a refused path: below /dev/null, which is no folder, so nothing can be
// opened, made or listed there, also when a caller appends a name to it.
inline constexpr std::string_view kRefusedHostPath = "/dev/null/refused-printer-path";

// resolveHostPath, with kRefusedHostPath for a refused path.
std::string hostPath(std::string_view printerPath);
std::string hostPath(std::wstring_view printerPath);

// Other: a FIFO, a device or a socket, which is never opened as a file (an open could block).
enum class EntryKind { Missing, File, Directory, Other };
EntryKind entryKind(const std::string& hostPath);

// Entry names of a host folder in the order the host returns them, without "." and "..";
// empty when the folder cannot be read.
std::vector<std::string> listFolder(const std::string& hostPath);

// Creates the folders above a host file path that do not exist yet; false when that fails.
bool ensureParentFolder(const std::string& hostPath);

// Writes the file's data through to the storage; false when that fails.
bool syncFile(const std::string& hostPath);
// Puts a complete file in place of another in one step (rename), then makes the change of the
// folder durable: readers see either the old file or the new one, also after a power cut.
bool replaceFile(const std::string& fromHostPath, const std::string& toHostPath);
bool removeFile(const std::string& hostPath);

}  // namespace platform::fs
