#include "framework/props/StringProperty.h"

#include <mutex>

StringProperty::StringProperty(std::string value, std::string guid, std::string name, std::string groupGuid,
                               std::string groupName)
    : Property(std::move(guid), std::move(name), std::move(groupGuid), std::move(groupName)),
      value_(std::move(value)) {}

void StringProperty::loadValueString(const std::string& text) {
    std::lock_guard lock(valueMutex_);
    value_ = text;
}

void StringProperty::setValue(const std::string& value) {
    {
        std::lock_guard lock(valueMutex_);
        if (value_ == value) return;
        value_ = value;
    }
    notifySubscribers();
}

std::string StringProperty::getValue() const {
    std::lock_guard lock(valueMutex_);
    return value_;
}

std::shared_ptr<StringProperty> makeStringProperty(std::string value, std::string guid, std::string name,
                                                   std::string groupGuid, std::string groupName) {
    return std::make_shared<StringProperty>(std::move(value), std::move(guid), std::move(name), std::move(groupGuid),
                                            std::move(groupName));
}
