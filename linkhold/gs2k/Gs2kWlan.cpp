#include "linkhold/gs2k/Gs2kWlan.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

#include "linkhold/gs2k/Gs2kScanList.h"
#include "linkhold/gs2k/S2wParser.h"
#include "platform/kernel/KernelThread.h"
#include "platform/ndis/DeviceNames.h"
#include "platform/ndis/DevicePower.h"
#include "platform/ndis/NdisUio.h"
#include "platform/ndis/Win32Error.h"
#include "platform/registry/Registry.h"

namespace linkhold {

namespace win32 = platform::ndis::win32;
using namespace std::chrono_literals;

struct Gs2kSession {
    std::wstring adapterName;  // "GS2K_SD1" or "GS2K_SPI1"
    std::shared_ptr<platform::ndis::MessageQueue> notificationQueue;
    std::unique_ptr<platform::ndis::ControlDevice> device;  // "UIO1:"
    std::unique_ptr<platform::kernel::KernelThread> notificationThread;
    Gs2kGuid interfaceGuid;
    std::vector<std::uint8_t> rawReply;  // the last reply of a raw query
    registry::Key parameters;            // "Comm\<adapter>\parms"
    registry::Key powerState;            // "...\Power\State\WiFiDevice"
    std::uint8_t kind = 0;               // 1 SDIO, 2 SPI

    std::string driverAdapterName() const { return std::string(adapterName.begin(), adapterName.end()); }
};

namespace {

constexpr std::uint8_t kKindSdio = 1;
constexpr std::uint8_t kKindSpi = 2;

constexpr int kParsedReply = 1;
constexpr int kRawReply = 2;

constexpr std::size_t kRequestDataBytes = 4096;
constexpr std::size_t kRequestSlackBytes = 12;
// The driver asks for a larger buffer 12 bytes at a time; this many asks take the data area to 8 KiB.
constexpr int kMaxBufferGrowths = 341;

constexpr std::uint32_t kNotificationMask = platform::ndis::kNotifyMediaConnect |
                                            platform::ndis::kNotifyMediaDisconnect | platform::ndis::kNotifyBind |
                                            platform::ndis::kNotifyUnbind | platform::ndis::kNotifyMediaSpecific;
constexpr std::uint32_t kQueueMessages = 50;

// Shutdown never waits longer than this for the driver or for the notification thread.
constexpr std::chrono::milliseconds kShutdownBound = 2000ms;

constexpr std::size_t kMaxInterfaces = 64;
constexpr std::size_t kMaxAdapterNameChars = 63;

constexpr const wchar_t* kPowerStateKey = L"SYSTEM\\CurrentControlSet\\Control\\Power\\State\\WiFiDevice";

std::mutex& sessionsLock() {
    static std::mutex lock;
    return lock;
}

std::unordered_map<Gs2kSession*, std::shared_ptr<Gs2kSession>>& openSessions() {
    static std::unordered_map<Gs2kSession*, std::shared_ptr<Gs2kSession>> sessions;
    return sessions;
}

// Held around every request whose reply goes through the shared parser, and around reading the
// reply text it keeps.
std::mutex& atTraffic() {
    static std::mutex lock;
    return lock;
}

std::shared_ptr<Gs2kSession> findSession(Gs2kSession* handle) {
    std::lock_guard guard(sessionsLock());
    auto it = openSessions().find(handle);
    return it == openSessions().end() ? nullptr : it->second;
}

std::uint32_t registryError(registry::Status status) {
    switch (status) {
        case registry::Status::Ok:
            return win32::Success;
        case registry::Status::NotFound:
            return win32::FileNotFound;
        case registry::Status::AccessDenied:
            return win32::AccessDenied;
        case registry::Status::InvalidArgument:
        case registry::Status::WrongKind:
            return win32::InvalidParameter;
        case registry::Status::StorageError:
            break;
    }
    return win32::GenFailure;
}

template <typename Item>
Gs2kList<Item>* makeList(std::size_t count) {
    void* memory = std::malloc(sizeof(Gs2kList<Item>) + count * sizeof(Item));
    if (memory == nullptr) return nullptr;
    auto* list = new (memory) Gs2kList<Item>;
    list->numberOfItems = static_cast<std::uint32_t>(count);
    for (std::size_t i = 0; i < count; ++i) new (list->items() + i) Item;
    return list;
}

// Sends the AT text on the session's device without reading its reply through the parser: the
// parser's own answers go out this way while it parses.
void sendUnparsed(Gs2kSession& session, std::string_view text) {
    std::vector<std::uint8_t> record(kRequestDataBytes + kRequestSlackBytes, 0);
    std::memcpy(record.data(), &kGs2kAtCommandQuery, sizeof kGs2kAtCommandQuery);
    std::memcpy(record.data() + platform::ndis::kQueryOidHeaderBytes, text.data(),
                std::min(text.size(), kRequestDataBytes));
    platform::ndis::queryOidValue(*session.device, session.driverAdapterName(), record);
}

// One vendor query. Mode kParsedReply: the reply goes through the parser, whose code is the
// result. Other modes: the reply is kept in the session, and the result is 1. A failed query: 3.
// The caller holds atTraffic().
int gs2kRequest(Gs2kSession& session, std::uint32_t query, std::string_view text, int mode) {
    std::size_t dataBytes = kRequestDataBytes;
    for (int growths = 0;; ++growths) {
        std::vector<std::uint8_t> record(dataBytes + kRequestSlackBytes, 0);
        std::memcpy(record.data(), &query, sizeof query);
        if (query == kGs2kAtCommandQuery)
            std::memcpy(record.data() + platform::ndis::kQueryOidHeaderBytes, text.data(),
                        std::min(text.size(), kRequestDataBytes));
        platform::ndis::ControlResult result =
            platform::ndis::queryOidValue(*session.device, session.driverAdapterName(), record);
        if (result.error == win32::InvalidUserBuffer && growths < kMaxBufferGrowths) {
            dataBytes += kRequestSlackBytes;
            continue;
        }
        if (result.error != win32::Success || result.bytesReturned < platform::ndis::kQueryOidHeaderBytes)
            return S2wError;
        std::span<const std::uint8_t> reply(record.data() + platform::ndis::kQueryOidHeaderBytes,
                                            result.bytesReturned - platform::ndis::kQueryOidHeaderBytes);
        if (mode != kParsedReply) {
            session.rawReply.assign(reply.begin(), reply.end());
            return S2wOk;
        }
        S2wParser& parser = gs2kReplyParser();
        parser.setAnswerSink([&session](std::string_view answer) { sendUnparsed(session, answer); });
        int code = parser.parseReply(reply);
        parser.setAnswerSink({});
        return code;
    }
}

int atCommand(Gs2kSession& session, std::string_view command) {
    std::lock_guard guard(atTraffic());
    return gs2kRequest(session, kGs2kAtCommandQuery, command, kParsedReply);
}

// The notification thread's own share of the session: it may outlive the session when it does not
// end within the shutdown bound.
struct NotificationListener {
    std::shared_ptr<platform::ndis::MessageQueue> queue;
};

std::uint32_t gs2kNotificationThread(void* argument) {
    std::unique_ptr<NotificationListener> listener(static_cast<NotificationListener*>(argument));
    platform::ndis::DeviceNotification message;
    auto buffer = std::span(reinterpret_cast<std::uint8_t*>(&message), sizeof message);
    for (;;) {
        platform::ndis::MessageQueue::ReadResult read = listener->queue->read(buffer);
        if (read.status != platform::ndis::MessageQueue::ReadStatus::Message ||
            read.bytes < platform::ndis::kNotificationHeaderBytes)
            break;
        // A notification of the session's adapter would go to the session's listener; the program
        // sets none, so it is read and dropped.
    }
    return 0;
}

bool gs2kOpenDevice(Gs2kSession& session) {
    session.device = std::make_unique<platform::ndis::ControlDevice>(platform::ndis::kNdisUioDevice);
    return session.device->isOpen();
}

bool gs2kStartNotifications(Gs2kSession& session) {
    session.notificationQueue =
        platform::ndis::MessageQueue::create(kQueueMessages, sizeof(platform::ndis::DeviceNotification));
    if (!session.notificationQueue) return false;
    if (platform::ndis::requestNotification(*session.device, kNotificationMask, session.notificationQueue.get()) !=
        win32::Success)
        return false;
    auto* listener = new NotificationListener{session.notificationQueue};
    session.notificationThread = platform::kernel::KernelThread::createSuspended(gs2kNotificationThread, listener, 0);
    if (!session.notificationThread) {
        delete listener;
        return false;
    }
    session.notificationThread->resume();
    return true;
}

// 0, or 87 when the driver refused to stop or cancel the notifications; the queue is closed and
// the thread awaited (within the bound) all the same.
std::uint32_t gs2kStopNotifications(Gs2kSession& session) {
    std::uint32_t result = win32::Success;
    if (session.device && session.notificationQueue) {
        if (platform::ndis::requestNotification(*session.device, 0, nullptr, kShutdownBound) != win32::Success ||
            platform::ndis::cancelNotification(*session.device, kShutdownBound) != win32::Success)
            result = win32::InvalidParameter;
    }
    if (session.notificationQueue) session.notificationQueue->close();
    if (session.notificationThread && !session.notificationThread->waitForExit(kShutdownBound))
        session.notificationThread->detach();
    session.notificationThread.reset();
    return result;
}

std::uint32_t closeSession(Gs2kSession& session) {
    std::uint32_t result = gs2kStopNotifications(session);
    if (session.device) session.device->close();
    return result;
}

std::uint32_t enumerateInterfaces(Gs2kSession& session, std::vector<Gs2kInterfaceInfo>& interfaces) {
    interfaces.clear();
    for (std::uint32_t index = 0; index < kMaxInterfaces; ++index) {
        platform::ndis::AdapterBinding binding;
        std::uint32_t error = platform::ndis::queryBinding(*session.device, index, binding);
        if (error == win32::NoMoreItems) break;
        if (error != win32::Success) return win32::NotEnoughMemory;
        std::string_view name(binding.name);
        // A cut name would name another adapter, or none.
        if (name.size() > kMaxAdapterNameChars) continue;
        Gs2kInterfaceInfo& info = interfaces.emplace_back();
        std::memcpy(&info.interfaceGuid, binding.guid, sizeof info.interfaceGuid);
        std::copy(name.begin(), name.end(), info.description);
        info.state = binding.operStatus == platform::ndis::kOperStatusNotPresent ? kGs2kInterfaceNotReady
                                                                                 : kGs2kInterfacePresent;
    }
    return win32::Success;
}

std::u16string_view description(const Gs2kInterfaceInfo& info) {
    return std::u16string_view(info.description);
}

std::uint32_t openRegistryKeys(Gs2kSession& session) {
    registry::Status status;
    std::shared_ptr<registry::Database> db = registry::Database::open(registry::Database::defaultFile(), &status);
    if (!db) return win32::InvalidHandle;
    std::wstring parameters = L"Comm\\" + session.adapterName + L"\\parms";
    if (registry::Key::open(db, registry::Hive::LocalMachine, parameters, registry::Access::Read, session.parameters) !=
            registry::Status::Ok ||
        registry::Key::open(db, registry::Hive::LocalMachine, kPowerStateKey, registry::Access::Write,
                            session.powerState) != registry::Status::Ok)
        return win32::InvalidHandle;
    return win32::Success;
}

std::uint32_t openSession(Gs2kSession& session) {
    if (!gs2kOpenDevice(session) || !gs2kStartNotifications(session)) return win32::InvalidParameter;
    {
        std::lock_guard guard(atTraffic());
        gs2kReplyParser().reset();
    }
    std::vector<Gs2kInterfaceInfo> interfaces;
    if (enumerateInterfaces(session, interfaces) != win32::Success) return win32::AccessDenied;
    auto module = std::find_if(interfaces.begin(), interfaces.end(), [](const Gs2kInterfaceInfo& info) {
        return description(info) == u"GS2K_SD1" || description(info) == u"GS2K_SPI1";
    });
    if (module == interfaces.end()) return win32::AccessDenied;
    session.kind = description(*module) == u"GS2K_SD1" ? kKindSdio : kKindSpi;
    session.adapterName.assign(description(*module).begin(), description(*module).end());
    session.interfaceGuid = module->interfaceGuid;
    return openRegistryKeys(session);
}

// The scan command; its entries are read from the reply text while the parser still holds it.
int gs2kScanCommand(Gs2kSession& session, std::string_view ssid, int first, int second, std::span<S2wScanEntry> entries,
                    std::size_t& count) {
    std::string command = "AT+WS=";
    if (ssid.find(',') != std::string_view::npos)
        command.append("\"").append(ssid).append("\"");
    else
        command.append(ssid);
    command += ',';
    if (first != 0) command += std::to_string(first);
    command += ',';
    if (second != 0) command += std::to_string(second);
    command += "\r\n";

    std::lock_guard guard(atTraffic());
    count = 0;
    int code = gs2kRequest(session, kGs2kAtCommandQuery, command, kParsedReply);
    if (code == S2wOk) count = gs2kParseScanReply(gs2kReplyParser().replyText(), entries);
    return code;
}

bool allocateScanBuffer(std::vector<S2wScanEntry>& entries) {
    try {
        entries.resize(kGs2kMaxScanEntries);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// An SSID that fits the command frame: at most 32 bytes, no quote that would end the quoted form
// early, no control character that would end or escape the command.
bool frameableSsid(std::string_view ssid) {
    return ssid.size() <= 32 && std::none_of(ssid.begin(), ssid.end(), [](char c) {
               auto byte = static_cast<unsigned char>(c);
               return c == '"' || byte < 0x20 || byte == 0x7f;
           });
}

}  // namespace

std::uint32_t gs2kOpenHandle(std::uint32_t /*clientVersion*/, void* /*reserved*/, std::uint32_t* negotiatedVersion,
                             Gs2kSession** session) {
    if (session == nullptr) return win32::InvalidParameter;
    *session = nullptr;
    std::shared_ptr<Gs2kSession> opened;
    try {
        opened = std::make_shared<Gs2kSession>();
    } catch (const std::bad_alloc&) {
        return win32::NotEnoughMemory;
    }
    if (std::uint32_t error = openSession(*opened); error != win32::Success) {
        closeSession(*opened);
        return error;
    }
    {
        std::lock_guard guard(sessionsLock());
        openSessions().emplace(opened.get(), opened);
    }
    if (negotiatedVersion != nullptr) *negotiatedVersion = kGs2kNegotiatedVersion;
    *session = opened.get();
    return win32::Success;
}

std::uint32_t gs2kCloseHandle(Gs2kSession* handle) {
    std::shared_ptr<Gs2kSession> session;
    {
        std::lock_guard guard(sessionsLock());
        auto it = openSessions().find(handle);
        if (it == openSessions().end()) return win32::InvalidHandle;
        session = std::move(it->second);
        openSessions().erase(it);
    }
    // The registry keys and the rest go with the last call still using the session.
    return closeSession(*session);
}

std::uint32_t gs2kEnumInterfaces(Gs2kSession* handle, void* /*reserved*/, Gs2kInterfaceInfoList** list) {
    if (list == nullptr) return win32::InvalidParameter;
    *list = nullptr;
    std::shared_ptr<Gs2kSession> session = findSession(handle);
    if (!session) return win32::InvalidHandle;
    std::vector<Gs2kInterfaceInfo> interfaces;
    if (std::uint32_t error = enumerateInterfaces(*session, interfaces); error != win32::Success) return error;
    Gs2kInterfaceInfoList* made = makeList<Gs2kInterfaceInfo>(interfaces.size());
    if (made == nullptr) return win32::NotEnoughMemory;
    std::copy(interfaces.begin(), interfaces.end(), made->items());
    *list = made;
    return win32::Success;
}

std::uint32_t gs2kScan(Gs2kSession* handle, const Gs2kGuid* /*interfaceGuid*/, const Gs2kSsid* ssid,
                       const void* /*ieData*/, void* /*reserved*/) {
    std::shared_ptr<Gs2kSession> session = findSession(handle);
    if (!session) return win32::InvalidHandle;
    std::string_view name;
    if (ssid != nullptr) {
        if (ssid->length > sizeof ssid->ssid) return win32::InvalidParameter;
        name = std::string_view(reinterpret_cast<const char*>(ssid->ssid), ssid->length);
        if (!frameableSsid(name)) return win32::InvalidParameter;
    }
    std::vector<S2wScanEntry> entries;
    if (!allocateScanBuffer(entries)) return win32::NotEnoughMemory;
    std::size_t count = 0;
    if (gs2kScanCommand(*session, name, 0, 0, entries, count) != S2wOk) return win32::NotEnoughMemory;
    return win32::Success;
}

std::uint32_t gs2kGetAvailableNetworkList(Gs2kSession* handle, const Gs2kGuid* /*interfaceGuid*/,
                                          std::uint32_t /*flags*/, void* /*reserved*/,
                                          Gs2kAvailableNetworkList** list) {
    // Both the session and the list are needed: 6 for either missing.
    if (list == nullptr) return win32::InvalidHandle;
    *list = nullptr;
    std::shared_ptr<Gs2kSession> session = findSession(handle);
    if (!session) return win32::InvalidHandle;
    std::vector<S2wScanEntry> entries;
    if (!allocateScanBuffer(entries)) return win32::NotEnoughMemory;
    std::size_t count;
    {
        std::lock_guard guard(atTraffic());
        if (gs2kRequest(*session, kGs2kScanListQuery, {}, kRawReply) != S2wOk) return win32::NotEnoughMemory;
        std::string_view text(reinterpret_cast<const char*>(session->rawReply.data()), session->rawReply.size());
        count = gs2kParseScanLine(text, entries);
    }
    Gs2kAvailableNetworkList* made = makeList<Gs2kAvailableNetwork>(count);
    if (made == nullptr) return win32::NotEnoughMemory;
    for (std::size_t i = 0; i < count; ++i) gs2kFillAvailableNetwork(entries[i], made->items()[i]);
    *list = made;
    return win32::Success;
}

void gs2kFreeMemory(void* memory) {
    std::free(memory);
}

std::uint32_t gs2kSetRadioState(Gs2kSession* handle, const Gs2kGuid* /*interfaceGuid*/, std::uint32_t opcode,
                                std::uint32_t dataSize, const void* data, void* /*reserved*/) {
    std::shared_ptr<Gs2kSession> session = findSession(handle);
    if (!session) return win32::InvalidHandle;
    if (opcode != kGs2kRadioStateOpcode) return win32::Success;
    if (data == nullptr || dataSize < sizeof(Gs2kRadioState)) return win32::InvalidParameter;
    Gs2kRadioState state;
    std::memcpy(&state, data, sizeof state);
    bool on = state.hardwareState == kGs2kRadioOn;
    registry::Status status = session->powerState.setDword(session->adapterName, on ? 1 : 0);
    if (status == registry::Status::Ok) status = session->powerState.flush();
    if (status != registry::Status::Ok) return registryError(status);
    std::wstring device =
        std::wstring(platform::ndis::kNdisPowerClass) + (session->kind == kKindSdio ? L"\\GS2K_SD1" : L"\\GS2K_SPI1");
    return platform::ndis::setDevicePower(
        device, on ? platform::ndis::DevicePowerState::D0 : platform::ndis::DevicePowerState::D4);
}

std::uint32_t gs2kCalibrate(Gs2kSession* handle) {
    std::shared_ptr<Gs2kSession> session = findSession(handle);
    if (!session) return win32::InvalidHandle;
    if (atCommand(*session, "AT+WLCALERASE\r\n") != S2wOk || atCommand(*session, "AT+WLCALSTART=1\r\n") != S2wOk)
        return win32::BadCommand;
    return win32::Success;
}

std::uint32_t gs2kSetRegulatoryDomain(Gs2kSession* handle, std::uint32_t domain) {
    std::shared_ptr<Gs2kSession> session = findSession(handle);
    if (!session) return win32::InvalidHandle;
    // Checked on the whole value, so that 257 is not taken for domain 1.
    if (domain > kGs2kMaxRegulatoryDomain) return win32::InvalidParameter;
    std::string command = "AT+WREGDOMAIN=" + std::to_string(domain) + "\r\n";
    return atCommand(*session, command) == S2wOk ? win32::Success : win32::BadCommand;
}

}  // namespace linkhold
