#include "skiffpane/link/UpgradeRecord.h"

#include <cstring>

namespace skiffpane {
namespace {

std::string text(const char (&field)[kInfoTextSize]) {
    return std::string(field, ::strnlen(field, kInfoTextSize));
}

}  // namespace

template <typename Access>
auto UpgradeRecord::locked(Access access) -> std::optional<decltype(access())> {
    if (!lock_.lock()) return std::nullopt;
    auto value = access();
    lock_.unlock();
    return value;
}

std::optional<std::uint8_t> UpgradeRecord::writeIndex() {
    return locked([&] { return record_.writeIndex; });
}

std::optional<std::uint8_t> UpgradeRecord::ringEntry(std::uint8_t index) {
    return locked([&] { return record_.messageRing[index % kMessageRingSize]; });
}

std::optional<std::uint32_t> UpgradeRecord::packageSize() {
    return locked([&] { return record_.packageSize; });
}

std::optional<UpgradeInfoTexts> UpgradeRecord::printerInfo() {
    return locked([&] {
        return UpgradeInfoTexts{text(record_.printerVersion), text(record_.printerDeviceName),
                                text(record_.printerRegion)};
    });
}

std::optional<UpgradeInfoTexts> UpgradeRecord::packageInfo() {
    return locked([&] {
        return UpgradeInfoTexts{text(record_.packageVersion), text(record_.packageDeviceName),
                                text(record_.packageRegion)};
    });
}

bool UpgradeRecord::writeCommand(UpgradeProgressMsg command) {
    return locked([&] {
               record_.command = static_cast<std::uint8_t>(command);
               return true;
           })
        .has_value();
}

}  // namespace skiffpane
