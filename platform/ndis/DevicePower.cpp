#include "platform/ndis/DevicePower.h"

#include "platform/ndis/DeviceNames.h"
#include "platform/ndis/NdisUio.h"
#include "platform/ndis/Win32Error.h"

#include <cstring>
#include <cwctype>
#include <string>
#include <vector>

namespace platform::ndis {

namespace {

bool sameLetters(std::wstring_view a, std::wstring_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::towupper(a[i]) != std::towupper(b[i])) return false;
    return true;
}

}  // namespace

std::uint32_t setDevicePower(std::wstring_view deviceName, DevicePowerState state) {
    if (static_cast<std::uint32_t>(state) > static_cast<std::uint32_t>(DevicePowerState::D4))
        return win32::InvalidParameter;
    std::size_t separator = deviceName.find(L'\\');
    if (separator == std::wstring_view::npos || !sameLetters(deviceName.substr(0, separator), kNdisPowerClass))
        return win32::FileNotFound;
    std::wstring_view adapter = deviceName.substr(separator + 1);
    if (adapter.empty()) return win32::FileNotFound;
    // Adapter names are plain ASCII; anything else names no adapter.
    std::string name;
    for (wchar_t c : adapter) {
        if (c <= 0x20 || c >= 0x7f) return win32::FileNotFound;
        name.push_back(static_cast<char>(c));
    }

    ControlDevice device(kNdisUioDevice);
    if (!device.isOpen()) return win32::FileNotFound;
    auto word = static_cast<std::uint32_t>(state);
    std::vector<std::uint8_t> input(sizeof word);
    std::memcpy(input.data(), &word, sizeof word);
    input.insert(input.end(), name.begin(), name.end());
    return device.control(kIoctlSetAdapterPower, input, {}).error;
}

}  // namespace platform::ndis
