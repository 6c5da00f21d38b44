/*
 * Simulates the module behind two request entry points. driverRequest dispatches driver ioctls
 * (OID queries carrying AT commands or the scan list, binding enumeration, notification queues,
 * power), and serviceRequest handles start, stop and status. All mutable state sits under lock_.
 * Starting the service reads the wireless profile and schedules a join, which timerLoop carries
 * out on its own thread by marking the module associated and sending a media-connect message to
 * every queue. Power-off and service stop disassociate and send media-disconnect. Each
 * notification queue is a socket handed over by a reader, keyed by its driver connection.
 */
#include "tools/gs2k-sim/ModuleSimulator.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include "framework/json/JSONParser.h"
#include "platform/fs/PrinterFileSystem.h"
#include "platform/ndis/NdisUio.h"
#include "platform/ndis/ServiceControl.h"
#include "platform/ndis/Win32Error.h"

namespace gs2ksim {

namespace ndis = platform::ndis;
namespace win32 = platform::ndis::win32;
using platform::ndis::peer::ControlAnswer;

namespace {

// queryOid answers only these two OIDs; any other OID gets NotSupported.
constexpr std::uint32_t kAtCommandQuery = 0xFFCCA000;
constexpr std::uint32_t kScanListQuery = 0xFFCCA001;
constexpr std::uint32_t kInsufficientBuffer = 122;

// What the simulated network's DHCP server hands the module when it joins as a station.
constexpr const char* kLeaseAddress = "203.0.113.77";
constexpr const char* kLeaseMask = "255.255.255.0";
constexpr const char* kLeaseGateway = "203.0.113.1";
constexpr const char* kLeaseDnsServer = "203.0.113.53";

// inet_pton writes each dotted address into its lease field in network byte order.
ndis::MediaConnectLease stationLease() {
    ndis::MediaConnectLease lease;
    ::inet_pton(AF_INET, kLeaseAddress, &lease.address);
    ::inet_pton(AF_INET, kLeaseMask, &lease.mask);
    ::inet_pton(AF_INET, kLeaseGateway, &lease.gateway);
    ::inet_pton(AF_INET, kLeaseDnsServer, &lease.dnsServer);
    return lease;
}

// Reads a native-endian 32-bit word at the given offset and yields 0 when the bytes are too short.
// An empty notification input therefore reads as mask 0.
std::uint32_t word(const std::vector<std::uint8_t>& bytes, std::size_t at = 0) {
    std::uint32_t value = 0;
    if (bytes.size() >= at + sizeof value) std::memcpy(&value, bytes.data() + at, sizeof value);
    return value;
}

// Text that follows a header in an input, up to its NUL.
std::string textAfter(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    // An offset at or past the end gives empty text; without a NUL the text runs to the end.
    if (bytes.size() <= at) return {};
    auto begin = bytes.begin() + static_cast<std::ptrdiff_t>(at);
    return std::string(begin, std::find(begin, bytes.end(), 0));
}

// Copies an object's raw bytes into a reply.
std::vector<std::uint8_t> bytesOf(const void* data, std::size_t size) {
    auto* raw = static_cast<const std::uint8_t*>(data);
    return std::vector<std::uint8_t>(raw, raw + size);
}

// Puts the low 24 bits of n into the last three octets. For example, n = 0x10005 gives
// "00:1a:2b:01:00:05".
std::string bssid(int n) {
    char text[24];
    std::snprintf(text, sizeof text, "00:1a:2b:%02x:%02x:%02x", (n >> 16) & 0xff, (n >> 8) & 0xff, n & 0xff);
    return text;
}

// Fields are joined with ", " and never quoted, so an SSID such as "BOOKS,OK" adds a field to the
// line.
std::string scanReplyLine(const SimNetwork& network) {
    return network.bssid + ", " + network.ssid + ", " + std::to_string(network.channel) + ", " +
           (network.adhoc ? "ADHOC" : "INFRA") + ", " + std::to_string(network.rssi) + ", " + network.security + "\r\n";
}

// The SSID a scan command names: its first field, quoted or not; empty for every network.
std::string scanTarget(const std::string& arguments) {
    // "\"Guest\",..." gives Guest; an unclosed quote takes the rest. "Guest,1" gives Guest. An
    // empty text, or one starting with a comma, gives "", which matches every network.
    if (arguments.starts_with('"')) {
        std::size_t close = arguments.find('"', 1);
        return arguments.substr(1, close == std::string::npos ? std::string::npos : close - 1);
    }
    return arguments.substr(0, arguments.find(','));
}

// A file that cannot be opened yields empty text, which parses to no object and so to no join.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The network a profile makes the service join: the station's network, or the access point it
// opens; empty when the profile names none.
std::string profileTarget(const std::string& text, bool& accessPoint) {
    // The "mode" string names the section to read. "LAP" reads APSSID as an access point; any
    // other mode reads StaSSID as a station.
    JSONValue root = parseJSONString(text.c_str());
    if (!root.isObject()) return {};
    auto member = [](const JSONObject& object, std::string_view key) -> const JSONValue* {
        auto it = object.find(key);
        return it == object.end() ? nullptr : &it->second;
    };
    const JSONValue* mode = member(root.objectValue, "mode");
    if (mode == nullptr || !mode->isString()) return {};
    // Set before the section is checked, so it is written even when the result is empty.
    accessPoint = mode->stringValue == "LAP";
    const JSONValue* section = member(root.objectValue, mode->stringValue);
    if (section == nullptr || !section->isObject()) return {};
    const JSONValue* ssid = member(section->objectValue, accessPoint ? "APSSID" : "StaSSID");
    return ssid != nullptr && ssid->isString() ? ssid->stringValue : std::string();
}

}  // namespace

// Six fixed networks come first, including two access points named Guest. Optional networks
// follow, and the distinct BSSID ranges keep every BSSID unique. For extra network 12, the SSID is
// "net-012", the channel is 1 + 12 % 11 = 2 and the RSSI is -52.
std::vector<SimNetwork> simNetworks(const SimOptions& options) {
    std::vector<SimNetwork> networks = {
        {bssid(1), "VORNE-LAB", 6, false, -45, "WPA2-PERSONAL"},
        {bssid(2), "Guest", 1, false, -70, "NONE"},
        {bssid(3), "Warehouse", 11, false, -60, "WPA2-ENTERPRISE"},
        {bssid(4), "OldRouter", 3, false, -88, "WEP"},
        {bssid(5), "Printer-Direct", 1, true, -55, "WPA-PERSONAL"},
        {bssid(6), "Guest", 11, false, -50, "NONE"},  // a second access point of the same network
    };
    if (options.oddSsids) {
        const char* odd[] = {
            "Say \"hi\"",    // quotes
            "a:b:c",         // colons
            "VORNE-LAB:5G",  // another network's name and a colon
            "",              // hidden network
            "ERROR",         // status words as names
            "BOOKS,OK",      // a comma and a status word
            "DISCONNECT ME",
            "  lead",                            // leading blanks
            "0123456789abcdef0123456789ABCDEF",  // 32 bytes
            "Caf\xc3\xa9",                       // UTF-8
        };
        // Starting at 0x100 keeps these BSSIDs clear of the fixed networks 1 to 6 and of the
        // extras from 0x10000.
        int n = 0x100;
        for (const char* ssid : odd) networks.push_back({bssid(n++), ssid, 6, false, -65, "WPA2-PERSONAL"});
    }
    for (int i = 0; i < options.extraNetworks; ++i) {
        char ssid[16];
        std::snprintf(ssid, sizeof ssid, "net-%03d", i);
        networks.push_back({bssid(0x10000 + i), ssid, 1 + i % 11, false, -40 - i % 60, "WPA2-PERSONAL"});
    }
    return networks;
}

// %-32s pads a shorter SSID but does not cut a longer one. Each line is capped at 159 characters
// by snprintf, and the count line uses the full list size.
std::string driverScanList(const std::vector<SimNetwork>& networks) {
    std::string text =
        "Scan results\r\nBSSID              SSID                              CH  TYPE     RSSI  SECURITY\r\n";
    for (const SimNetwork& n : networks) {
        char line[160];
        std::snprintf(line, sizeof line, "%-17s  %-32s  %2d  %-7s  %4d  %s\r\n", n.bssid.c_str(), n.ssid.c_str(),
                      n.channel, n.adhoc ? "ADHOC" : "INFRA", n.rssi, n.security.c_str());
        text += line;
    }
    return text + "--------\r\nNo.Of AP Found:" + std::to_string(networks.size()) + "\r\nOK\r\n";
}

// networks_ is declared after options_, so it is built from the moved-in member, not from the
// moved-from parameter. The timer starts only once every member exists.
ModuleSimulator::ModuleSimulator(SimOptions options) : options_(std::move(options)), networks_(simNetworks(options_)) {
    timer_ = std::thread([this] { timerLoop(); });
}

// stopping_ is set under the lock so timerLoop sees it when it wakes. The join comes before the
// remaining queue sockets are closed.
ModuleSimulator::~ModuleSimulator() {
    {
        std::lock_guard guard(lock_);
        stopping_ = true;
    }
    wake_.notify_all();
    timer_.join();
    for (auto& [connection, queue] : queues_)
        if (queue.fd >= 0) ::close(queue.fd);
}

ControlAnswer ModuleSimulator::driverRequest(int connection, ndis::ControlRequest& request) {
    switch (request.code) {
        case ndis::kIoctlQueryOidValue:
            return queryOid(request);
        case ndis::kIoctlQueryBinding:
            return binding(request);
        case ndis::kIoctlRequestNotification:
            return notificationRequest(connection, request);
        // Closes the reader's socket and forgets its queue; an unknown connection still succeeds.
        case ndis::kIoctlCancelNotification: {
            std::lock_guard guard(lock_);
            auto it = queues_.find(connection);
            if (it != queues_.end()) {
                ::close(it->second.fd);
                queues_.erase(it);
            }
            return {};
        }
        case ndis::kIoctlSetAdapterPower:
            return power(request);
        default:
            return {win32::NotSupported, {}};
    }
}

// The same cleanup as a cancel, run when the connection goes away.
void ModuleSimulator::driverConnectionClosed(int connection) {
    std::lock_guard guard(lock_);
    auto it = queues_.find(connection);
    if (it != queues_.end()) {
        ::close(it->second.fd);
        queues_.erase(it);
    }
}

// The input holds the OID word and, after the header, the adapter name. The AT command is read
// from the output buffer after its header, and the reply is that header followed by the reply text
// without a NUL. Checks run in order: sizes, adapter, radio, OID, then fit.
ControlAnswer ModuleSimulator::queryOid(ndis::ControlRequest& request) {
    if (request.input.size() < ndis::kQueryOidHeaderBytes || request.output.size() < ndis::kQueryOidHeaderBytes)
        return {win32::InvalidParameter, {}};
    if (textAfter(request.input, ndis::kQueryOidHeaderBytes) != options_.adapter) return {win32::InvalidParameter, {}};
    std::string reply;
    {
        // The lock is released before atReply, which takes the same non-recursive mutex itself.
        std::lock_guard guard(lock_);
        if (!radioOn_) return {win32::NotReady, {}};
    }
    std::uint32_t oid = word(request.input);
    if (oid == kAtCommandQuery) {
        reply = atReply(textAfter(request.output, ndis::kQueryOidHeaderBytes));
    } else if (oid == kScanListQuery) {
        reply = driverScanList(networks_);
    } else {
        return {win32::NotSupported, {}};
    }
    // For example, with 10 bytes after the header and a 20-byte reply, the result is
    // InvalidUserBuffer.
    if (ndis::kQueryOidHeaderBytes + reply.size() > request.output.size()) return {win32::InvalidUserBuffer, {}};
    std::vector<std::uint8_t> returned(request.output.begin(), request.output.begin() + ndis::kQueryOidHeaderBytes);
    returned.insert(returned.end(), reply.begin(), reply.end());
    return {win32::Success, returned};
}

// "all" matches every command; empty prefixes never reach this list because parseOptions rejects
// them.
bool ModuleSimulator::answersWithError(const std::string& command) const {
    return std::any_of(options_.errorPrefixes.begin(), options_.errorPrefixes.end(),
                       [&](const std::string& prefix) { return prefix == "all" || command.starts_with(prefix); });
}

std::string ModuleSimulator::atReply(const std::string& text) {
    // Only text up to the first CR or LF counts, and every reply starts by echoing it. The ERROR
    // check runs before any command is recognised.
    std::string command = text.substr(0, text.find_first_of("\r\n"));
    std::string echo = command + "\r\n";
    if (answersWithError(command)) return echo + "\r\nERROR\r\n";
    std::lock_guard guard(lock_);
    // For example, AT+WS="Guest" lists both Guest access points and ends "No.Of AP Found:2".
    if (command.starts_with("AT+WS=")) {
        std::string target = scanTarget(command.substr(6));
        std::string reply = echo;
        std::size_t found = 0;
        for (const SimNetwork& n : networks_)
            if (target.empty() || n.ssid == target) {
                reply += scanReplyLine(n);
                ++found;
            }
        return reply + "No.Of AP Found:" + std::to_string(found) + "\r\nOK\r\n";
    }
    if (command == "AT+WLCALERASE") return echo + "\r\nOK\r\n";
    if (command == "AT+WLCALSTART=1") {
        ++calibrations_;
        return echo + "\r\nOK\r\n";
    }
    // Reports how many AT+WLCALSTART=1 commands have arrived.
    if (command == "AT+WLCALSTART=?") return echo + "CALIBRATIONS=" + std::to_string(calibrations_) + "\r\nOK\r\n";
    // This query must be checked before the prefix below, which would answer it with INVALID
    // INPUT.
    if (command == "AT+WREGDOMAIN=?") return echo + "REG_DOMAIN=" + std::to_string(regulatoryDomain_) + "\r\nOK\r\n";
    if (command.starts_with("AT+WREGDOMAIN=")) {
        std::string value = command.substr(14);
        // Only 0, 1 or 2 are accepted; "3" leaves the domain unchanged.
        if (value == "0" || value == "1" || value == "2") {
            regulatoryDomain_ = static_cast<std::uint32_t>(value[0] - '0');
            return echo + "\r\nOK\r\n";
        }
        return echo + "\r\nINVALID INPUT\r\n";
    }
    if (command.starts_with("AT+XMLSEND=")) return echo + "\r\nOK\r\n";
    return echo + "\r\nINVALID INPUT\r\n";
}

ControlAnswer ModuleSimulator::binding(const ndis::ControlRequest& request) {
    // Index 0 is the only adapter; any other index returns NoMoreItems, which ends a reader's
    // enumeration.
    if (word(request.input) != 0) return {win32::NoMoreItems, {}};
    ndis::AdapterBinding binding;
    {
        std::lock_guard guard(lock_);
        binding.operStatus = associated_ ? ndis::kOperStatusUp : ndis::kOperStatusDown;
    }
    const std::uint8_t guid[16] = {0x5a, 0x6b, 0x7c, 0x8d, 0x12, 0x34, 0x56, 0x78,
                                   0x9a, 0xbc, 0xde, 0xf0, 0x01, 0x23, 0x45, 0x67};
    std::memcpy(binding.guid, guid, sizeof guid);
    // copy writes at most size - 1 bytes and adds no NUL.
    options_.adapter.copy(binding.name, sizeof binding.name - 1);
    return {win32::Success, bytesOf(&binding, sizeof binding)};
}

// A nonzero mask needs a passed socket. The module takes ownership of it, and setting passedHandle
// to -1 keeps the caller from closing it. Mask 0 keeps any existing socket but lets nothing
// through.
ControlAnswer ModuleSimulator::notificationRequest(int connection, ndis::ControlRequest& request) {
    std::uint32_t mask = word(request.input);
    std::lock_guard guard(lock_);
    Queue& queue = queues_[connection];
    if (mask != 0) {
        if (request.passedHandle < 0) return {win32::InvalidParameter, {}};
        if (queue.fd >= 0) ::close(queue.fd);
        queue.fd = request.passedHandle;
        request.passedHandle = -1;
    }
    queue.mask = mask;
    // As a driver does when a reader binds: the media state as it is now.
    std::uint32_t state = associated_ ? ndis::kNotifyMediaConnect : ndis::kNotifyMediaDisconnect;
    // The reader gets the current media state at once; a failed send is not acted on here.
    if ((mask & state) != 0) notifyOneLocked(queue, state);
    return {};
}

// The input is a state word followed by the adapter name. 0 turns the radio on, 4 turns it off and
// drops any association, and any other state changes nothing. Turning the radio on does not
// schedule a join.
ControlAnswer ModuleSimulator::power(const ndis::ControlRequest& request) {
    if (textAfter(request.input, sizeof(std::uint32_t)) != options_.adapter) return {win32::FileNotFound, {}};
    std::uint32_t state = word(request.input);
    std::lock_guard guard(lock_);
    if (state == 0) {
        radioOn_ = true;
    } else if (state == 4) {
        radioOn_ = false;
        disassociateLocked();
    }
    return {};
}

ControlAnswer ModuleSimulator::serviceRequest(ndis::ControlRequest& request) {
    // The whole request, including the profile read on start, runs under the lock.
    std::lock_guard guard(lock_);
    switch (request.code) {
        case ndis::kIoctlServiceStart:
            if (options_.refuseStart) return {win32::GenFailure, {}};
            serviceOn_ = true;
            scheduleJoinLocked();
            return {};
        case ndis::kIoctlServiceStop:
            if (options_.refuseStop) return {win32::GenFailure, {}};
            serviceOn_ = false;
            joinAt_.reset();
            disassociateLocked();
            return {};
        case ndis::kIoctlServiceStatus: {
            // A status output shorter than 4 bytes is refused.
            if (request.output.size() < sizeof(std::uint32_t)) return {kInsufficientBuffer, {}};
            std::uint32_t state = serviceOn_ ? ndis::kServiceStateOn : ndis::kServiceStateOff;
            return {win32::Success, bytesOf(&state, sizeof state)};
        }
        default:
            return {win32::NotSupported, {}};
    }
}

// Each start rereads the profile. An access point target needs no visible network, while a station
// target must match a listed SSID. The join falls due at now plus joinDelay, and notify_all makes
// the timer recompute its deadline.
void ModuleSimulator::scheduleJoinLocked() {
    joinAt_.reset();
    if (options_.neverJoin || !radioOn_ || associated_) return;
    bool accessPoint = false;
    std::string target = profileTarget(readFile(platform::fs::hostPath("\\boot\\WirelessProfile.json")), accessPoint);
    accessPoint_ = accessPoint;
    bool visible =
        std::any_of(networks_.begin(), networks_.end(), [&](const SimNetwork& n) { return n.ssid == target; });
    if (target.empty() || (!accessPoint && !visible)) return;
    joinAt_ = std::chrono::steady_clock::now() + options_.joinDelay;
    wake_.notify_all();
}

void ModuleSimulator::disassociateLocked() {
    // Disconnect is sent only on a real transition, so repeated stops or power-offs send nothing
    // more.
    if (!associated_) return;
    associated_ = false;
    notifyLocked(ndis::kNotifyMediaDisconnect);
}

bool ModuleSimulator::notifyOneLocked(Queue& queue, std::uint32_t type) {
    // True means keep the queue. That covers a type the mask excludes, a queue without a socket,
    // and a successful or full send.
    if ((queue.mask & type) == 0 || queue.fd < 0) return true;
    ndis::DeviceNotification message;
    message.notificationType = type;
    options_.adapter.copy(message.deviceName, sizeof message.deviceName - 1);
    std::size_t size = ndis::kNotificationHeaderBytes;
    // The message size is the header plus statusBufferBytes: 4 for media-specific, the lease size
    // for connect and none otherwise.
    if (type == ndis::kNotifyMediaSpecific) {
        message.statusBufferBytes = 4;
    } else if (type == ndis::kNotifyMediaConnect) {
        // A station gets its network's lease; an access point of its own has none.
        ndis::MediaConnectLease lease = accessPoint_ ? ndis::MediaConnectLease{} : stationLease();
        std::memcpy(message.statusBuffer, &lease, sizeof lease);
        message.statusBufferBytes = sizeof lease;
    }
    size += message.statusBufferBytes;
    // A driver never waits for its reader: a full queue loses the message.
    return ::send(queue.fd, &message, size, MSG_DONTWAIT | MSG_NOSIGNAL) >= 0 || errno == EAGAIN;
}

void ModuleSimulator::notifyLocked(std::uint32_t type) {
    // Queues whose reader is gone are closed and removed; erase returns the next entry.
    for (auto it = queues_.begin(); it != queues_.end();) {
        if (!notifyOneLocked(it->second, type)) {
            ::close(it->second.fd);
            it = queues_.erase(it);
            continue;
        }
        ++it;
    }
}

// The loop holds the lock except while waiting. With no join pending and no status period it waits
// with no deadline. Each wake compares deadlines with now, so early or spurious wakes do nothing.
void ModuleSimulator::timerLoop() {
    using Clock = std::chrono::steady_clock;
    auto nextStatus = Clock::now() + options_.statusEvery;
    std::unique_lock guard(lock_);
    while (!stopping_) {
        auto wakeAt = Clock::time_point::max();
        if (joinAt_) wakeAt = *joinAt_;
        if (options_.statusEvery.count() > 0) wakeAt = std::min(wakeAt, nextStatus);
        if (wakeAt == Clock::time_point::max())
            wake_.wait(guard);
        else
            wake_.wait_until(guard, wakeAt);
        auto now = Clock::now();
        if (joinAt_ && now >= *joinAt_) {
            joinAt_.reset();
            // The join happens only if the service is still on, the radio on and the module not
            // yet associated when the time comes.
            if (serviceOn_ && radioOn_ && !associated_) {
                associated_ = true;
                notifyLocked(ndis::kNotifyMediaConnect);
            }
        }
        if (options_.statusEvery.count() > 0 && now >= nextStatus) {
            notifyLocked(ndis::kNotifyMediaSpecific);
            // The next status is counted from this send, so a late wake postpones later messages
            // instead of sending a burst.
            nextStatus = now + options_.statusEvery;
        }
    }
}

}  // namespace gs2ksim
