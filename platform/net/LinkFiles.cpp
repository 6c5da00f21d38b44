#include "platform/net/LinkFiles.h"

#include "platform/fs/PrinterFileSystem.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::net {

namespace {

constexpr const char* kHostResolver = "/etc/resolv.conf";
constexpr const char* kLockName = "resolver.lock";

// Run by the DHCP client at each of its events, with the lease in its environment (interface, ip,
// mask as a prefix length, router, dns). The values are the server's: they are only ever passed
// as single arguments, never run.
constexpr const char* kDhcpScript = R"(#!/bin/sh
# The DHCP client's event script: puts the lease on the link, its default route, and the link's
# name servers into the namespace's resolver file. Written by the network stack.
PATH=/usr/sbin:/usr/bin:/sbin:/bin
folder=${0%/*}
servers="$folder/$interface.dns"

resolver() {
    (
        flock 9
        cat "$folder"/*.dns > "$PRINTER_NET_RESOLV_CONF.new" 2>/dev/null
        mv -f "$PRINTER_NET_RESOLV_CONF.new" "$PRINTER_NET_RESOLV_CONF"
    ) 9>"$folder/resolver.lock"
}

case "$1" in
deconfig)
    while ip -4 route del default dev "$interface" 2>/dev/null; do :; done
    ip -4 addr flush dev "$interface"
    ip link set dev "$interface" up
    rm -f "$servers"
    resolver
    ;;
bound|renew)
    # The servers first: whoever reads the link when its address appears finds them in place.
    : > "$servers.new"
    for server in $dns; do
        echo "nameserver $server" >> "$servers.new"
    done
    if [ -s "$servers.new" ]; then mv -f "$servers.new" "$servers"; else rm -f "$servers.new" "$servers"; fi
    resolver
    if ! ip -4 -o addr show dev "$interface" | grep -qF " $ip/$mask "; then
        ip -4 addr flush dev "$interface"
        ip addr add "$ip/$mask" broadcast + dev "$interface"
    fi
    while ip -4 route del default dev "$interface" 2>/dev/null; do :; done
    for gateway in $router; do
        ip route append default via "$gateway" dev "$interface"
        break
    done
    ;;
esac
exit 0
)";

bool isHostResolver(const std::string& path) {
    std::error_code ec;
    const auto resolved = std::filesystem::weakly_canonical(path, ec);
    const auto host = std::filesystem::weakly_canonical(kHostResolver, ec);
    return path == kHostResolver || resolved == host;
}

}  // namespace

std::string readFileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

bool replaceFileContents(const std::string& path, const std::string& contents, unsigned mode) {
    if (!platform::fs::ensureParentFolder(path)) return false;
    const std::string temporary = path + ".new";
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0) return false;
    bool ok = ::fchmod(fd, mode) == 0;
    std::size_t done = 0;
    while (ok && done < contents.size()) {
        const ssize_t n = ::write(fd, contents.data() + done, contents.size() - done);
        ok = n > 0;
        if (ok) done += static_cast<std::size_t>(n);
    }
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    if (ok && platform::fs::replaceFile(temporary, path)) return true;
    ::unlink(temporary.c_str());
    return false;
}

std::optional<LinkFiles> LinkFiles::forNamespace(const std::string& namespaceName) {
    const char* runDir = std::getenv("PRINTER_NET_RUN_DIR");
    const char* resolver = std::getenv("PRINTER_NET_RESOLV_CONF");
    std::string folder = runDir != nullptr && *runDir != '\0'
                             ? std::string(runDir)
                             : platform::fs::printerRoot() + "/run/net-" + namespaceName;
    std::string resolverFile = resolver != nullptr && *resolver != '\0'
                                   ? std::string(resolver)
                                   : "/etc/netns/" + namespaceName + "/resolv.conf";
    if (namespaceName.empty() || isHostResolver(resolverFile)) return std::nullopt;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // Only the service may put a script here that the DHCP client runs as root.
    if (!std::filesystem::is_directory(folder, ec) || ::chmod(folder.c_str(), 0700) != 0) return std::nullopt;
    return LinkFiles(std::move(folder), std::move(resolverFile));
}

std::vector<std::string> LinkFiles::dnsServers(const std::string& link) const {
    std::vector<std::string> servers;
    std::istringstream lines(readFileText(runFolder_ + "/" + link + ".dns"));
    std::string keyword, server;
    while (lines >> keyword >> server)
        if (keyword == "nameserver") servers.push_back(server);
    return servers;
}

bool LinkFiles::setDnsServers(const std::string& link, const std::vector<std::string>& servers) const {
    const std::string path = runFolder_ + "/" + link + ".dns";
    bool ok;
    if (servers.empty()) {
        ok = ::unlink(path.c_str()) == 0 || errno == ENOENT;
    } else {
        std::string text;
        for (const std::string& s : servers) text += "nameserver " + s + "\n";
        ok = replaceFileContents(path, text, 0644);
    }
    return writeResolverFile() && ok;
}

bool LinkFiles::writeResolverFile() const {
    const std::string lockPath = runFolder_ + "/" + kLockName;
    int lock = ::open(lockPath.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (lock < 0) return false;
    bool ok = ::flock(lock, LOCK_EX) == 0;
    if (ok) {
        std::vector<std::string> files;
        for (const std::string& name : platform::fs::listFolder(runFolder_))
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".dns") == 0) files.push_back(name);
        std::sort(files.begin(), files.end());
        std::string text;
        for (const std::string& name : files) text += readFileText(runFolder_ + "/" + name);
        ok = replaceFileContents(resolverFile_, text, 0644);
    }
    ::close(lock);  // releases the lock
    return ok;
}

std::string LinkFiles::dhcpScript() const {
    const std::string path = dhcpScriptPath();
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && (info.st_mode & 0777) == 0700 && readFileText(path) == kDhcpScript)
        return path;
    return replaceFileContents(path, kDhcpScript, 0700) ? path : std::string();
}

}  // namespace platform::net
