#include "platform/net/TcpIpParameters.h"

#include "platform/text/Conversions.h"

#include <arpa/inet.h>

namespace platform::net {

namespace {

using registry::Access;
using registry::Hive;
using registry::Key;
using registry::Status;

// A text value, or the first string of a multi-string: the empty text when the value is missing,
// nothing when it has another kind.
std::optional<std::string> firstText(const Key& key, const wchar_t* name) {
    registry::Value value;
    if (key.queryValue(name, value) != Status::Ok) return std::string();
    if (value.kind != registry::ValueKind::String && value.kind != registry::ValueKind::MultiString)
        return std::nullopt;
    std::string text(value.bytes.begin(), value.bytes.end());
    return text.substr(0, text.find('\0'));
}

std::optional<std::uint32_t> dottedValue(const Key& key, const wchar_t* name) {
    const auto text = firstText(key, name);
    return text ? parseDotted(*text) : std::nullopt;
}

}  // namespace

std::wstring tcpIpKeyPath(const std::string& adapter) {
    return L"Comm\\" + platform::text::toWide(adapter) + L"\\Parms\\TcpIp";
}

Status provisionTcpIpKey(const std::shared_ptr<registry::Database>& db, const std::string& adapter) {
    Key key;
    const std::wstring path = tcpIpKeyPath(adapter);
    Status s = Key::open(db, Hive::LocalMachine, path, Access::Read, key);
    if (s != Status::NotFound) return s;
    s = Key::create(db, Hive::LocalMachine, path, key);
    return s == Status::Ok ? key.flush() : s;
}

std::optional<IpConfiguration> readIpConfiguration(const std::shared_ptr<registry::Database>& db,
                                                   const std::string& adapter) {
    Key key;
    if (Key::open(db, Hive::LocalMachine, tcpIpKeyPath(adapter), Access::Read, key) != Status::Ok) return std::nullopt;
    IpConfiguration config;
    std::uint32_t enable = 1;
    const Status dhcp = key.queryDword(L"EnableDHCP", enable);
    if (dhcp != Status::Ok && dhcp != Status::NotFound) return std::nullopt;
    config.dhcp = enable != 0;
    if (config.dhcp) return config;

    const auto address = dottedValue(key, L"IpAddress");
    const auto mask = dottedValue(key, L"Subnetmask");
    const auto gateway = dottedValue(key, L"DefaultGateway");
    if (!address || !mask || !gateway) return std::nullopt;
    const auto prefix = prefixLength(*mask);
    if (!prefix || (*address != 0 && *prefix == 0)) return std::nullopt;
    // A gateway is reached on the adapter's own subnet; the stack could not route through another.
    if (*gateway != 0 && (*address == 0 || ((*gateway ^ *address) & *mask) != 0)) return std::nullopt;
    config.address = *address;
    config.prefixLength = *address != 0 ? *prefix : 0;
    config.gateway = *gateway;

    registry::Value dns;
    if (key.queryValue(L"DNS", dns) == Status::Ok) {
        if (dns.kind != registry::ValueKind::String && dns.kind != registry::ValueKind::MultiString)
            return std::nullopt;
        std::string all(dns.bytes.begin(), dns.bytes.end());
        std::size_t pos = 0;
        while (pos < all.size()) {
            std::size_t end = all.find('\0', pos);
            if (end == std::string::npos) end = all.size();
            if (end > pos) {
                const auto server = parseDotted(all.substr(pos, end - pos));
                if (!server) return std::nullopt;
                if (*server != 0) config.dnsServers.push_back(*server);
            }
            // A text holds one server; only a multi-string goes on past its first NUL.
            if (dns.kind == registry::ValueKind::String) break;
            pos = end + 1;
        }
    }
    return config;
}

std::optional<std::uint32_t> parseDotted(const std::string& text) {
    if (text.empty()) return 0u;
    in_addr address{};
    if (::inet_pton(AF_INET, text.c_str(), &address) != 1) return std::nullopt;
    return address.s_addr;
}

std::string dottedText(std::uint32_t address) {
    in_addr a{};
    a.s_addr = address;
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &a, text, sizeof text);
    return text;
}

std::string maskText(int prefixLength) {
    const std::uint32_t host = prefixLength <= 0    ? 0
                               : prefixLength >= 32 ? 0xFFFFFFFFu
                                                    : ~(0xFFFFFFFFu >> prefixLength);
    return dottedText(htonl(host));
}

std::optional<int> prefixLength(std::uint32_t mask) {
    const std::uint32_t host = ntohl(mask);
    int bits = 0;
    while (bits < 32 && (host & (0x80000000u >> bits)) != 0) ++bits;
    const std::uint32_t contiguous = bits == 0 ? 0 : ~(0xFFFFFFFFu >> bits);
    if (bits < 32 && host != contiguous) return std::nullopt;
    return bits;
}

}  // namespace platform::net
