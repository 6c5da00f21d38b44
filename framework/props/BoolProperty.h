#pragma once

#include <atomic>

#include "framework/props/Property.h"

// A boolean with the text form "True"/"False"; text is read by stringToBool.
class BoolProperty : public Property {
public:
    BoolProperty(bool value, std::string guid, std::string name, std::string groupGuid, std::string groupName);

    std::string getValueString() const override { return getValue() ? "True" : "False"; }
    void setValueString(const std::string& text) override;
    void loadValueString(const std::string& text) override;

    virtual void setValue(bool value);
    virtual void setValueSilently(bool value) { value_.store(value); }
    virtual bool getValue() const { return value_.load(); }

private:
    std::atomic<bool> value_;
};

// A boolean whose setting to true notifies every time and stores nothing; its subscribers report
// the results of their actions, and it then reads "True" only when every report was true.
class TriggerProperty : public BoolProperty {
public:
    TriggerProperty(bool value, std::string guid, std::string name, std::string groupGuid, std::string groupName);

    // True starts an activation: the failure flag is cleared and every subscriber notified.
    // False does nothing.
    void setValue(bool value) override;
    // Called by a subscriber when its action has finished; no notification.
    void reportResult(bool ok);

private:
    std::atomic<bool> failed_{false};
};

std::shared_ptr<BoolProperty> makeBoolProperty(bool value, std::string guid, std::string name, std::string groupGuid,
                                               std::string groupName);
std::shared_ptr<TriggerProperty> makeTriggerProperty(bool value, std::string guid, std::string name,
                                                     std::string groupGuid, std::string groupName);
