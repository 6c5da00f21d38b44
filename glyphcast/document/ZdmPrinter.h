/*
 * Declares the printer-settings section: an element that only parses attributes and is read
 * through its getters.
 */
#pragma once

#include "glyphcast/document/ZdmObjectBase.h"
#include "glyphcast/document/ZdmTypes.h"

#include <cstdint>
#include <string>

namespace glyphcast {

// "printer" in "defaults": the media, ribbon and print settings the document asks for.
class ZdmPrinter final : public ZdmObjectBase {
public:
    // Empty, because the printer is read through its getters and is never drawn.
    void Accept(ZdmElementVisitor&) const override {}

    const std::string& GetMatchMedia() const { return matchMedia_; }
    const std::string& GetMatchRibbon() const { return matchRibbon_; }
    ZdmTearCut GetTearOrCutBetween() const { return tearOrCutBetween_; }
    std::int8_t GetHeat() const { return heat_; }  // -10 to 10
    double GetSpeed() const { return speed_; }     // >= 0

protected:
    void RegisterAttributes(ZdmAttributeTable& table) override;

private:
    std::string matchMedia_;
    std::string matchRibbon_;
    // These values stay when the attribute is absent: no tear or cut, heat 0, speed 0.
    ZdmTearCut tearOrCutBetween_ = ZdmTearCut::None;
    std::int8_t heat_ = 0;
    double speed_ = 0.0;
};

}  // namespace glyphcast
