#include "platform/net/NetBackend.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <sys/stat.h>

namespace platform::net {

namespace {

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

Backend selectedBackend() {
    const char* name = std::getenv("PRINTER_NET_BACKEND");
    return name != nullptr && std::strcmp(name, "rtnetlink") == 0 ? Backend::Netlink : Backend::Fake;
}

bool inPrivateNetworkNamespace() {
    return !privateNetworkNamespaceName().empty();
}

std::string privateNetworkNamespaceName() {
    struct stat own {};
    if (::stat("/proc/thread-self/ns/net", &own) != 0) return {};
    // Process 1's namespace may be hidden from us; when it can be seen it must differ.
    struct stat init {};
    if (::stat("/proc/1/ns/net", &init) == 0 && sameFile(own, init)) return {};
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/run/netns", ec)) {
        struct stat registered {};
        if (::stat(entry.path().c_str(), &registered) == 0 && sameFile(own, registered))
            return entry.path().filename().string();
    }
    return {};
}

}  // namespace platform::net
