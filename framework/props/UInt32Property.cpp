#include "framework/props/UInt32Property.h"

#include <charconv>

#include "framework/util/Text.h"

namespace {

std::uint32_t parsedOrZero(const std::string& text) {
    std::uint32_t value = 0;
    parseUInt32(text, value);
    return value;
}

}  // namespace

UInt32Property::UInt32Property(std::uint32_t value, std::string guid, std::string name, std::string groupGuid,
                               std::string groupName)
    : Property(std::move(guid), std::move(name), std::move(groupGuid), std::move(groupName)), value_(value) {}

UInt32Property::UInt32Property(const std::string& value, std::string guid, std::string name, std::string groupGuid,
                               std::string groupName)
    : UInt32Property(parsedOrZero(value), std::move(guid), std::move(name), std::move(groupGuid),
                     std::move(groupName)) {}

std::string UInt32Property::getValueString() const {
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, getValue()).ptr;
    return std::string(buffer, end);
}

void UInt32Property::setValueString(const std::string& text) {
    std::uint32_t value;
    if (parseUInt32(text, value)) setValue(value);
}

void UInt32Property::loadValueString(const std::string& text) {
    std::uint32_t value;
    if (parseUInt32(text, value)) value_.store(value, std::memory_order_relaxed);
}

void UInt32Property::setValue(std::uint32_t value) {
    if (value_.exchange(value) != value) notifySubscribers();
}

std::shared_ptr<UInt32Property> makeUInt32Property(std::uint32_t value, std::string guid, std::string name,
                                                   std::string groupGuid, std::string groupName) {
    return std::make_shared<UInt32Property>(value, std::move(guid), std::move(name), std::move(groupGuid),
                                            std::move(groupName));
}

std::shared_ptr<UInt32Property> makeUInt32Property(const std::string& value, std::string guid, std::string name,
                                                   std::string groupGuid, std::string groupName) {
    return std::make_shared<UInt32Property>(value, std::move(guid), std::move(name), std::move(groupGuid),
                                            std::move(groupName));
}
