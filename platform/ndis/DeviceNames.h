#pragma once
// The printer's stream devices that carry control requests.

namespace platform::ndis {

inline constexpr const char* kNdisDevice = "NDS0:";         // NDIS itself (adapter rebinding)
inline constexpr const char* kNdisUioDevice = "UIO1:";      // NDIS user-mode I/O (the Wi-Fi module's driver)
inline constexpr const char* kConnectionService = "GCM1:";  // the Wi-Fi module's connection service
inline constexpr const char* kDnsSdService = "DNS1:";       // the DNS Service Discovery service

}  // namespace platform::ndis
