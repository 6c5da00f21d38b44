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
// Only "does not exist" (ENOENT, ENOTDIR) is no file. Any other error of stat, open or read (EIO on
// failing flash, ENOMEM, EACCES) is "cannot be read now", which a caller must never take for an
// empty file. An interrupted call (EINTR) is made again. The host calls go through FileCalls.h.
//
// What this file system makes is no more open than 0644 (files) and 0755 (folders), whatever the
// umask: the files below the root decide what the next start loads.
//
// Threading contract: no state of its own; any thread may call.

#include <initializer_list>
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
// Unreadable: stat failed with an error other than ENOENT or ENOTDIR, so something may be there
// that cannot be looked at now; errno says why.
enum class EntryKind { Missing, File, Directory, Other, Unreadable };
EntryKind entryKind(const std::string& hostPath);

// A whole file's bytes, or why they could not be read.
struct FileContents {
    enum class Outcome { Read, Missing, Failed };
    Outcome outcome = Outcome::Missing;
    std::string bytes;
    std::string failure;  // for Failed ("Input/output error", "it is a folder")
};
FileContents readFile(const std::string& hostPath);

// Entry names of a host folder in the order the host returns them, without "." and "..";
// empty when the folder cannot be read.
std::vector<std::string> listFolder(const std::string& hostPath);

// Creates the folders above a host file path that do not exist yet (0755); false when that fails,
// errno saying why.
bool ensureParentFolder(const std::string& hostPath);

// Makes an empty file when nothing is at the host path yet, with mode (0644, or narrower by the
// umask), so that a stream opened on it afterwards does not make it open to all. An existing file
// is left as it is. False when it cannot be made, errno saying why.
bool createFile(const std::string& hostPath, unsigned mode = 0644);
// Puts a complete file in place of another in one step (rename), then makes the change of the
// folder durable: readers see either the old file or the new one, also after a power cut. False
// when either fails, errno saying why: a change not yet durable is no write.
bool replaceFile(const std::string& fromHostPath, const std::string& toHostPath);
// Writes the parts into a new temporary file (made with mode, 0644 or narrower; its folders as
// ensureParentFolder makes them), syncs it and puts it in place of the file (replaceFile). When a
// step fails the temporary goes; the file is as it was, unless only the folder's sync after the
// rename failed: then the new file is in place but may not outlast a power cut. Empty when done,
// else why not ("No space left on device").
std::string replaceFileWith(const std::string& hostPath, const std::string& temporaryHostPath,
                            std::initializer_list<std::string_view> parts, unsigned mode = 0644);
bool removeFile(const std::string& hostPath);

}  // namespace platform::fs
