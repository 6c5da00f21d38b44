#pragma once

#include "glyphcast/document/ZdmObjectBase.h"
#include "glyphcast/document/ZdmTypes.h"

#include <cstdint>
#include <string>

namespace glyphcast {

// "label" in "labels", and "default-label" in "defaults" whose values every label starts from.
// Sizes and positions are in the document's units.
class ZdmLabel final : public ZdmObjectBase {
public:
    void Accept(ZdmElementVisitor& renderer) const override { renderer.DrawLabel(*this); }

    // Starts from the default label's values, reads the node's own attributes over them, then its
    // children; a label needs at least one drawable child.
    bool ParseWithDefaults(const XmlNode& node, const ZdmLabel& defaultLabel);

    double GetWidth() const { return width_; }
    double GetHeight() const { return height_; }
    std::uint32_t GetCopies() const { return copies_; }
    double GetOffsetX() const { return offsetX_; }
    double GetOffsetY() const { return offsetY_; }
    ZdmOrientation GetOrientation() const { return orientation_; }
    double GetTearBarAdjustment() const { return tearBarAdjustment_; }
    const std::wstring& GetFontName() const { return fontName_; }
    double GetFontSize() const { return fontSize_; }
    bool GetLabelNegative() const { return labelNegative_; }
    bool GetLabelMirror() const { return labelMirror_; }
    std::uint16_t GetLabelRotate() const { return labelRotate_; }  // 0 to 359

protected:
    void RegisterAttributes(ZdmAttributeTable& table) override;
    std::span<const ZdmAllowedChild> AllowedChildren() const override;

private:
    double width_ = 0.0;
    double height_ = 0.0;
    std::uint32_t copies_ = 1;
    double offsetX_ = 0.0;
    double offsetY_ = 0.0;
    ZdmOrientation orientation_ = ZdmOrientation::Landscape;
    double tearBarAdjustment_ = 0.0;
    std::wstring fontName_ = L"Arial";
    double fontSize_ = 9.0;
    bool labelNegative_ = false;
    bool labelMirror_ = false;
    std::uint16_t labelRotate_ = 0;
};

}  // namespace glyphcast
