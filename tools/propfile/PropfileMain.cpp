// propfile: looks into and edits a property file with the framework's own property-file code.
//   propfile show FILE                               prints the lines
//   propfile verify FILE                             exit 0 when the check value matches and every
//                                                    line is well-formed, 1 otherwise
//   propfile set FILE KEY GROUPNAME NAME VALUE       sets or appends one line
// FILE is a printer path ("\Store\x.txt", mapped below PRINTER_ROOT; one that leads out of it is
// refused) or a host path.
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "framework/props/PropertyFile.h"
#include "platform/fs/PrinterFileSystem.h"
#include "platform/text/Conversions.h"

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: propfile show FILE\n"
                 "       propfile verify FILE\n"
                 "       propfile set FILE KEY GROUPNAME NAME VALUE\n");
    return 2;
}

std::string describe(const PropertyFileText& file) {
    switch (file.state) {
        case PropertyFileState::Missing:
            return "no such file";
        case PropertyFileState::Unreadable:
            return "cannot be read: " + file.failure;
        case PropertyFileState::BadCheck:
            return "its check value does not match";
        case PropertyFileState::Good:
            return "good";
    }
    return "?";
}

int show(const std::wstring& path, const char* name) {
    const PropertyFileText file = readPropertyFile(path);
    if (file.state == PropertyFileState::Missing || file.state == PropertyFileState::Unreadable) {
        std::fprintf(stderr, "propfile: %s: %s\n", name, describe(file).c_str());
        return 1;
    }
    std::fwrite(file.lines.data(), 1, file.lines.size(), stdout);
    if (!file.lines.empty() && file.lines.back() != '\n') std::fputc('\n', stdout);
    if (file.state != PropertyFileState::Good) std::fprintf(stderr, "propfile: %s: %s\n", name, describe(file).c_str());
    return 0;
}

int verify(const std::wstring& path, const char* name) {
    const PropertyFileText file = readPropertyFile(path);
    if (file.state != PropertyFileState::Good) {
        std::fprintf(stderr, "propfile: %s: %s\n", name, describe(file).c_str());
        return 1;
    }
    PropertyFileMap map;
    if (!parsePropertyLines(file.lines, map)) {
        std::fprintf(stderr, "propfile: %s: holds a malformed line\n", name);
        return 1;
    }
    return 0;
}

// A text that would change how the line is read back: a line break anywhere, a "|" or "=" in the
// key, a "=" in the names (the first "=" after "|" ends the key part).
bool fits(std::string_view text, const char* forbidden) {
    return text.find_first_of(forbidden) == std::string_view::npos;
}

int set(const std::wstring& path, const char* name, const std::string& key, const std::string& groupName,
        const std::string& propertyName, const std::string& value) {
    if (key.empty() || key.find(':') == std::string::npos || !fits(key, "|=\r\n") || !fits(groupName, "=\r\n") ||
        !fits(propertyName, "=\r\n") || !fits(value, "\r\n")) {
        std::fprintf(stderr,
                     "propfile: the key must be GROUPGUID:GUID; no line breaks, and no "
                     "\"|\" or \"=\" in the key and no \"=\" in the names\n");
        return 1;
    }
    PropertyFileText file = readPropertyFile(path);
    if (file.state != PropertyFileState::Good && file.state != PropertyFileState::Missing) {
        // Its lines cannot be trusted; stamping a fresh check value over them would hide that.
        std::fprintf(stderr, "propfile: %s: %s; not changed\n", name, describe(file).c_str());
        return 1;
    }
    const std::string keyPart = key + "|" + groupName + ":" + propertyName;
    const std::string lines = applyPropertyLine(file.lines, keyPart, keyPart + "=" + value);
    if (!writePropertyFile(path, lines)) {
        std::fprintf(stderr, "propfile: %s: cannot be written\n", name);
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return usage();
    const std::string command = argv[1];
    if (!platform::fs::resolveHostPath(argv[2])) {
        std::fprintf(stderr,
                     "propfile: %s: refused: the path leads out of the printer root (\"..\", a link) "
                     "or holds a drive letter or \":\"\n",
                     argv[2]);
        return 1;
    }
    const std::wstring path = platform::text::toWide(argv[2]);
    if (command == "show" && argc == 3) return show(path, argv[2]);
    if (command == "verify" && argc == 3) return verify(path, argv[2]);
    if (command == "set" && argc == 7) return set(path, argv[2], argv[3], argv[4], argv[5], argv[6]);
    return usage();
}
