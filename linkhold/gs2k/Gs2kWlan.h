#pragma once
// The module layer of the GS2K Wi-Fi module: plain functions shaped like a Wi-Fi client interface
// (open a handle, enumerate interfaces, scan, list the available networks, set the radio state),
// returning platform error codes: 0 success, 5 access denied, 6 invalid handle, 8 not enough memory,
// 22 bad command, 87 invalid parameter. Lists are made here and released by the caller with
// gs2kFreeMemory.
//
// Underneath, the module's driver is reached through NDIS user-mode I/O ("UIO1:"): vendor queries
// carry the module's AT commands and bring back its replies, which the reply parser (S2wParser.h)
// turns into result codes. The driver shows the module as the adapter "GS2K_SD1" (SDIO) or
// "GS2K_SPI1" (SPI).
//
// Threading contract: any thread may call any function. The AT traffic of the process goes one
// request at a time, since the reply parser is shared. A handle is checked on every call: once
// gs2kCloseHandle has taken it, every call with it returns 6; a call already running on it when it
// is closed ends with an error of its own.

#include <cstdint>

#include "linkhold/gs2k/Gs2kTypes.h"

namespace linkhold {

// An open module session; callers hold it only as a handle.
struct Gs2kSession;

inline constexpr std::uint32_t kGs2kNegotiatedVersion = 2;

// Vendor queries: one AT command and its reply; the driver's list of scan results.
inline constexpr std::uint32_t kGs2kAtCommandQuery = 0xFFCCA000;
inline constexpr std::uint32_t kGs2kScanListQuery = 0xFFCCA001;

// gs2kSetRadioState: the radio-state opcode and its record; states 1 on, 2 off.
inline constexpr std::uint32_t kGs2kRadioStateOpcode = 4;
inline constexpr std::uint32_t kGs2kRadioOn = 1;
inline constexpr std::uint32_t kGs2kRadioOff = 2;
struct Gs2kRadioState {
    std::uint32_t phyIndex = 4;
    std::uint32_t softwareState = kGs2kRadioOn;
    std::uint32_t hardwareState = kGs2kRadioOn;
};

// The regulatory domains the module knows (FCC, ETSI, TELEC).
inline constexpr std::uint32_t kGs2kMaxRegulatoryDomain = 2;

std::uint32_t gs2kOpenHandle(std::uint32_t clientVersion, void* reserved, std::uint32_t* negotiatedVersion,
                             Gs2kSession** session);
std::uint32_t gs2kCloseHandle(Gs2kSession* session);
std::uint32_t gs2kEnumInterfaces(Gs2kSession* session, void* reserved, Gs2kInterfaceInfoList** list);
// Makes the module scan (for one network when an SSID is given). An SSID longer than 32 bytes, or
// holding a double quote or a control character, cannot be framed in the command and gives 87.
std::uint32_t gs2kScan(Gs2kSession* session, const Gs2kGuid* interfaceGuid, const Gs2kSsid* ssid, const void* ieData,
                       void* reserved);
std::uint32_t gs2kGetAvailableNetworkList(Gs2kSession* session, const Gs2kGuid* interfaceGuid, std::uint32_t flags,
                                          void* reserved, Gs2kAvailableNetworkList** list);
void gs2kFreeMemory(void* memory);
std::uint32_t gs2kSetRadioState(Gs2kSession* session, const Gs2kGuid* interfaceGuid, std::uint32_t opcode,
                                std::uint32_t dataSize, const void* data, void* reserved);
std::uint32_t gs2kCalibrate(Gs2kSession* session);
// A domain above kGs2kMaxRegulatoryDomain gives 87 and sends nothing.
std::uint32_t gs2kSetRegulatoryDomain(Gs2kSession* session, std::uint32_t domain);

}  // namespace linkhold
