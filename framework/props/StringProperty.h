#pragma once

#include "framework/props/Property.h"

class StringProperty : public Property {
public:
    StringProperty(std::string value, std::string guid, std::string name, std::string groupGuid, std::string groupName);

    std::string getValueString() const override { return getValue(); }
    void setValueString(const std::string& text) override { setValue(text); }
    void loadValueString(const std::string& text) override;

    // Notifies, after the value's lock is released, when the text changed.
    virtual void setValue(const std::string& value);
    virtual std::string getValue() const;

private:
    mutable VorneMutex valueMutex_;
    std::string value_;
};

std::shared_ptr<StringProperty> makeStringProperty(std::string value, std::string guid, std::string name,
                                                   std::string groupGuid, std::string groupName);
