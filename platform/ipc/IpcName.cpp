#include "platform/ipc/IpcName.h"

#include <cstdlib>

namespace platform::ipc {
namespace {

constexpr std::size_t kMaxPrefix = 64;
// Leaves room below NAME_MAX for the prefix.
constexpr std::size_t kMaxName = 180;

bool prefixAcceptable(std::string_view prefix) {
    if (prefix.size() > kMaxPrefix) return false;
    for (char c : prefix) {
        bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
                  c == '-';
        if (!ok) return false;
    }
    return true;
}

bool nameAcceptable(std::string_view name) {
    if (name.empty() || name.size() > kMaxName || name == "." || name == "..") return false;
    for (char c : name) {
        auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f || c == '/' || c == '\\') return false;
    }
    return true;
}

std::string_view withoutNamespace(std::string_view name) {
    for (std::string_view ns : {std::string_view("Global\\"), std::string_view("Local\\")}) {
        if (name.substr(0, ns.size()) == ns) return name.substr(ns.size());
    }
    return name;
}

}  // namespace

std::string currentPrefix() {
    const char* value = std::getenv(kPrefixVariable);
    return value ? std::string(value) : std::string();
}

std::optional<std::string> objectPath(std::string_view name, std::string_view prefix) {
    std::string_view bare = withoutNamespace(name);
    if (!prefixAcceptable(prefix) || !nameAcceptable(bare)) return std::nullopt;
    std::string path;
    path.reserve(1 + prefix.size() + bare.size());
    path += '/';
    path += prefix;
    path += bare;
    return path;
}

std::optional<std::string> objectPath(std::string_view name) {
    return objectPath(name, currentPrefix());
}

}  // namespace platform::ipc
