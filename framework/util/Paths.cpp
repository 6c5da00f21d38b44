#include "framework/util/Paths.h"

#include <algorithm>
#include <fstream>

#include "platform/fs/PrinterFileSystem.h"
#include "platform/text/Conversions.h"

namespace fs = platform::fs;

std::wstring programDirectory() {
    const std::wstring program = platform::text::toWide(fs::programFile());
    const auto cut = program.find_last_of(L"/\\");
    return cut == std::wstring::npos ? program : program.substr(0, cut);
}

std::wstring appendBackslash(const std::wstring& path) {
    if (!path.empty() && path.back() == L'\\') return path;
    return path + L'\\';
}

std::wstring absolutePathIn(const std::wstring& path, const std::wstring& folder) {
    if (path.find(L':') != std::wstring::npos) return path;
    if (!path.empty() && (path[0] == L'\\' || path[0] == L'/')) return path;

    const bool slashes = path.find(L'/') != std::wstring::npos || folder.find(L'/') != std::wstring::npos;
    std::wstring result = path;
    std::wstring base = folder;
    std::replace(result.begin(), result.end(), L'/', L'\\');
    std::replace(base.begin(), base.end(), L'/', L'\\');

    std::wstring trailing;
    if (!result.empty() && result.back() == L'\\') {
        result.pop_back();
        trailing = L"\\";
    }

    static const std::wstring kUp = L"..\\";
    std::size_t levels = 0;
    for (auto at = result.find(kUp); at != std::wstring::npos; at = result.find(kUp, at + 1)) ++levels;
    if (const auto last = result.rfind(kUp); last != std::wstring::npos) result = result.substr(last + kUp.size());

    for (std::size_t i = 0; i < levels; ++i)
        if (const auto cut = base.rfind(L'\\'); cut != std::wstring::npos) base.resize(cut);

    result = base + L'\\' + result + trailing;
    if (slashes) std::replace(result.begin(), result.end(), L'\\', L'/');
    return result;
}

std::wstring absolutePath(const std::wstring& path) {
    return absolutePathIn(path, programDirectory());
}

namespace {

std::wstring widenBytes(const std::string& bytes) {
    std::wstring wide(bytes.size(), L'\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) wide[i] = static_cast<wchar_t>(static_cast<unsigned char>(bytes[i]));
    return wide;
}

std::string narrowBytes(const std::wstring& wide) {
    std::string bytes(wide.size(), '\0');
    for (std::size_t i = 0; i < wide.size(); ++i) bytes[i] = static_cast<char>(wide[i] & 0xFF);
    return bytes;
}

}  // namespace

std::string absolutePath(const std::string& path) {
    // Byte for byte, the program's folder included (as its UTF-8 bytes), so no byte is lost.
    return narrowBytes(absolutePathIn(widenBytes(path), widenBytes(platform::text::toUtf8(programDirectory()))));
}

bool isDirectory(const std::wstring& path) {
    return fs::entryKind(fs::hostPath(appendBackslash(path))) == fs::EntryKind::Directory;
}

bool fileExists(const std::wstring& path) {
    return fs::entryKind(fs::hostPath(path)) != fs::EntryKind::Missing;
}

bool isReadableFile(const std::string& path) {
    // The host opens a folder as a stream, and a FIFO's open waits for a writer; the printer has
    // neither among its files.
    const std::string host = fs::hostPath(path);
    if (fs::entryKind(host) != fs::EntryKind::File) return false;
    std::ifstream in(host);
    return in.good();
}

std::vector<std::wstring> listDirectory(const std::wstring& folder) {
    std::vector<std::wstring> names;
    for (const auto& name : fs::listFolder(fs::hostPath(folder))) names.push_back(platform::text::toWide(name));
    return names;
}
