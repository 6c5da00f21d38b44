#pragma once
// Stand-in for NDIS user-mode I/O ("UIO1:"): the requests a program sends to a network adapter's
// driver, and the notification messages the driver writes into a message queue the program gives it.
//
// What differs from the printer, where request records hold pointers: the adapter a request names
// travels as text after the record's header, and the adapter list of the host's IP helper comes from
// the driver itself through the binding query, since the adapters it drives exist only behind it.
//
// Threading contract: that of ControlDevice.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/ndis/ControlDevice.h"
#include "platform/ndis/MessageQueue.h"

namespace platform::ndis {

inline constexpr std::uint32_t kIoctlQueryOidValue = 0x120804;
inline constexpr std::uint32_t kIoctlQueryBinding = 0x12080C;
inline constexpr std::uint32_t kIoctlRequestNotification = 0x12081C;
inline constexpr std::uint32_t kIoctlCancelNotification = 0x120820;
// The power manager's request to an adapter's driver (set the adapter's device power state).
inline constexpr std::uint32_t kIoctlSetAdapterPower = 0x120840;

// Notification kinds, also the bits of the mask that asks for them.
inline constexpr std::uint32_t kNotifyMediaConnect = 0x04;
inline constexpr std::uint32_t kNotifyMediaDisconnect = 0x08;
inline constexpr std::uint32_t kNotifyBind = 0x10;
inline constexpr std::uint32_t kNotifyUnbind = 0x20;
inline constexpr std::uint32_t kNotifyMediaSpecific = 0x40;

// An OID query record: the OID, a word where the printer keeps the adapter-name pointer, then the
// data area, which the driver reads the query's own data from and writes its answer into.
inline constexpr std::size_t kQueryOidHeaderBytes = 8;

// One message of the notification queue: the fixed part, then up to 512 bytes of status data.
struct DeviceNotification {
    std::uint32_t notificationType = 0;
    std::uint32_t statusBufferBytes = 0;
    char deviceName[524] = {};  // the adapter, UTF-8, NUL-terminated
    std::uint8_t statusBuffer[512] = {};
};
inline constexpr std::size_t kNotificationHeaderBytes = offsetof(DeviceNotification, statusBuffer);
static_assert(kNotificationHeaderBytes == 532 && sizeof(DeviceNotification) == 1044);

// The status data of a media-connect notification from a Wi-Fi module's driver: the IPv4 lease the
// joined network handed the module, addresses in network byte order. All zero when the module
// has none (it opened an access point of its own). A notification without status data has none
// either.
struct MediaConnectLease {
    std::uint32_t address = 0;
    std::uint32_t mask = 0;
    std::uint32_t gateway = 0;
    std::uint32_t dnsServer = 0;
};

// One adapter of the binding query; the fields the IP helper's adapter list gives.
struct AdapterBinding {
    std::uint32_t operStatus = 0;  // 1 up, 2 down, ..., 6 not present
    std::uint8_t guid[16] = {};
    char name[128] = {};  // UTF-8, NUL-terminated
};
inline constexpr std::uint32_t kOperStatusUp = 1;
inline constexpr std::uint32_t kOperStatusDown = 2;
inline constexpr std::uint32_t kOperStatusNotPresent = 6;

// An OID query to the adapter: record is the whole query record (header and data area), in and out.
ControlResult queryOidValue(ControlDevice& device, std::string_view adapterName, std::span<std::uint8_t> record,
                            std::chrono::milliseconds timeout = ControlDevice::kDefaultTimeout);

// The adapter at the index; win32::NoMoreItems past the last one.
std::uint32_t queryBinding(ControlDevice& device, std::uint32_t index, AdapterBinding& binding);

// Asks for the notifications of the mask into the queue (a zero mask asks for none and hands no
// queue over); the driver keeps the writer end it is given.
std::uint32_t requestNotification(ControlDevice& device, std::uint32_t mask, MessageQueue* queue,
                                  std::chrono::milliseconds timeout = ControlDevice::kDefaultTimeout);
std::uint32_t cancelNotification(ControlDevice& device,
                                 std::chrono::milliseconds timeout = ControlDevice::kDefaultTimeout);

}  // namespace platform::ndis
