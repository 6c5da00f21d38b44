#include "framework/props/BoolProperty.h"

#include "framework/util/Text.h"

BoolProperty::BoolProperty(bool value, std::string guid, std::string name, std::string groupGuid, std::string groupName)
    : Property(std::move(guid), std::move(name), std::move(groupGuid), std::move(groupName)), value_(value) {}

void BoolProperty::setValueString(const std::string& text) {
    setValue(stringToBool(text));
}

void BoolProperty::loadValueString(const std::string& text) {
    setValueSilently(stringToBool(text));
}

void BoolProperty::setValue(bool value) {
    if (value_.exchange(value) != value) notifySubscribers();
}

TriggerProperty::TriggerProperty(bool value, std::string guid, std::string name, std::string groupGuid,
                                 std::string groupName)
    : BoolProperty(value, std::move(guid), std::move(name), std::move(groupGuid), std::move(groupName)) {}

void TriggerProperty::setValue(bool value) {
    if (!value) return;
    failed_ = false;
    notifySubscribers();
}

void TriggerProperty::reportResult(bool ok) {
    if (failed_) return;
    setValueSilently(ok);
    if (!ok) failed_ = true;
}

std::shared_ptr<BoolProperty> makeBoolProperty(bool value, std::string guid, std::string name, std::string groupGuid,
                                               std::string groupName) {
    return std::make_shared<BoolProperty>(value, std::move(guid), std::move(name), std::move(groupGuid),
                                          std::move(groupName));
}

std::shared_ptr<TriggerProperty> makeTriggerProperty(bool value, std::string guid, std::string name,
                                                     std::string groupGuid, std::string groupName) {
    return std::make_shared<TriggerProperty>(value, std::move(guid), std::move(name), std::move(groupGuid),
                                             std::move(groupName));
}
