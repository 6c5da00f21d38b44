#pragma once

#include <atomic>
#include <cstdint>

#include "framework/props/Property.h"

// An unsigned 32-bit value, read and written whole without a lock. Text that does not convert
// (see parseUInt32) is refused: the value stays and nobody is notified.
class UInt32Property : public Property {
public:
    UInt32Property(std::uint32_t value, std::string guid, std::string name, std::string groupGuid,
                   std::string groupName);
    // Refused text gives 0.
    UInt32Property(const std::string& value, std::string guid, std::string name, std::string groupGuid,
                   std::string groupName);

    std::string getValueString() const override;
    void setValueString(const std::string& text) override;
    void loadValueString(const std::string& text) override;

    virtual void setValue(std::uint32_t value);
    std::uint32_t getValue() const { return value_.load(std::memory_order_relaxed); }

private:
    std::atomic<std::uint32_t> value_;
};

std::shared_ptr<UInt32Property> makeUInt32Property(std::uint32_t value, std::string guid, std::string name,
                                                   std::string groupGuid, std::string groupName);
std::shared_ptr<UInt32Property> makeUInt32Property(const std::string& value, std::string guid, std::string name,
                                                   std::string groupGuid, std::string groupName);
