#pragma once
// The record shared with the upgrader, and the names of the kernel objects around it. Every offset,
// width and name here is part of the contract with the upgrader.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>

namespace skiffpane {

inline constexpr std::size_t kMessageRingSize = 25;
inline constexpr std::size_t kInfoTextSize = 50;

// Texts are single-byte characters, NUL-terminated within their field unless they fill it.
struct UpgradeSharedMemory {
    std::uint8_t writeIndex;                     // next ring entry the upgrader writes, 0 to 24
    std::uint8_t messageRing[kMessageRingSize];  // UpgradeProgressMsg codes
    char printerVersion[kInfoTextSize];
    char printerDeviceName[kInfoTextSize];
    char printerRegion[kInfoTextSize];
    char packageVersion[kInfoTextSize];
    char packageDeviceName[kInfoTextSize];
    char packageRegion[kInfoTextSize];
    std::uint32_t packageSize;  // bytes, little-endian
    std::uint8_t command;       // last command from Skiffpane
};

static_assert(std::is_standard_layout_v<UpgradeSharedMemory> && std::is_trivially_copyable_v<UpgradeSharedMemory>);
static_assert(std::endian::native == std::endian::little, "packageSize is stored little-endian");
static_assert(offsetof(UpgradeSharedMemory, writeIndex) == 0);
static_assert(offsetof(UpgradeSharedMemory, messageRing) == 1);
static_assert(offsetof(UpgradeSharedMemory, printerVersion) == 26);
static_assert(offsetof(UpgradeSharedMemory, printerDeviceName) == 76);
static_assert(offsetof(UpgradeSharedMemory, printerRegion) == 126);
static_assert(offsetof(UpgradeSharedMemory, packageVersion) == 176);
static_assert(offsetof(UpgradeSharedMemory, packageDeviceName) == 226);
static_assert(offsetof(UpgradeSharedMemory, packageRegion) == 276);
static_assert(offsetof(UpgradeSharedMemory, packageSize) == 328);
static_assert(offsetof(UpgradeSharedMemory, command) == 332);
static_assert(sizeof(UpgradeSharedMemory) == 336);

// Codes waiting between Skiffpane's read index and the upgrader's write index. The ring holds at
// most 24: a 25th would make the indices equal, which reads as empty. A write index beyond the
// ring is taken as it stands (modulo 256); reads stay inside the ring because the read index wraps.
constexpr std::uint8_t pendingRingCount(std::uint8_t writeIndex, std::uint8_t readIndex) {
    if (writeIndex == readIndex) return 0;
    if (readIndex < writeIndex) return static_cast<std::uint8_t>(writeIndex - readIndex);
    return static_cast<std::uint8_t>(writeIndex - readIndex + kMessageRingSize);
}

constexpr std::uint8_t nextRingIndex(std::uint8_t index) {
    return static_cast<std::uint8_t>((index + 1) % kMessageRingSize);
}

// Created by the upgrader; Skiffpane opens them only.
inline constexpr std::string_view kUpgradeUiEventName = "Global\\UPGRADE_UI_EVENT";
inline constexpr std::string_view kUpgradeComEventName = "Global\\UPGRADE_COM_EVENT";
inline constexpr std::string_view kUpgradeUiAckName = "Global\\UPGRADE_UI_ACK";
inline constexpr std::string_view kRequestCloseEventName = "Global\\DLL_REQUEST_CLOSE";
inline constexpr std::string_view kStartConfirmEventName = "Global\\DLL_UI_START_CONFIRM";
// Created by whichever side comes first.
inline constexpr std::string_view kUpgradeSharedMemoryName = "Global\\UPGRADE_SHARED_MEMORY";
inline constexpr std::string_view kUpgradeMutexName = "Global\\UPGRADE_SHMEM_MUTEX";

}  // namespace skiffpane
