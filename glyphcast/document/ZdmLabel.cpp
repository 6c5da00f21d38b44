#include "glyphcast/document/ZdmLabel.h"

#include "glyphcast/document/XmlDocumentContainer.h"
#include "glyphcast/document/ZdmAttributeTable.h"

namespace glyphcast {

void ZdmLabel::RegisterAttributes(ZdmAttributeTable& table) {
    table.Add<FunctionDeciderValue>("width", &width_, 0.0, kZdmMaxDouble, false);
    table.Add<FunctionDeciderValue>("height", &height_, 0.0, kZdmMaxDouble, false);
    table.Add<FunctionDeciderValue>("copies", &copies_, false);
    table.Add<FunctionDeciderValue>("offset-x", &offsetX_, false);
    table.Add<FunctionDeciderValue>("offset-y", &offsetY_, false);
    table.Add<FunctionDeciderOrientation>("orientation", &orientation_, false);
    table.Add<FunctionDeciderValue>("tear-bar-adjustment", &tearBarAdjustment_, false);
    table.Add<FunctionDeciderString>("font-name", &fontName_, false);
    table.Add<FunctionDeciderValue>("font-size", &fontSize_, 0.0, kZdmMaxDouble, false);
    table.Add<FunctionDeciderBool>("label-negative", &labelNegative_, false);
    table.Add<FunctionDeciderBool>("label-mirror", &labelMirror_, false);
    table.Add<FunctionDeciderValue, std::uint16_t>("label-rotate", &labelRotate_, 0, 359, false);
}

std::span<const ZdmAllowedChild> ZdmLabel::AllowedChildren() const {
    static constexpr ZdmAllowedChild kChildren[] = {
        {"arrow", 0}, {"barcode", 0},   {"circle", 0}, {"cross", 0}, {"diamond", 0}, {"graphic", 0},  {"line", 0},
        {"not", 0},   {"rectangle", 0}, {"seal", 0},   {"text", 0},  {"star", 0},    {"triangle", 0},
    };
    return kChildren;
}

bool ZdmLabel::ParseWithDefaults(const XmlNode& node, const ZdmLabel& defaultLabel) {
    width_ = defaultLabel.width_;
    height_ = defaultLabel.height_;
    copies_ = defaultLabel.copies_;
    offsetX_ = defaultLabel.offsetX_;
    offsetY_ = defaultLabel.offsetY_;
    orientation_ = defaultLabel.orientation_;
    tearBarAdjustment_ = defaultLabel.tearBarAdjustment_;
    fontName_ = defaultLabel.fontName_;
    fontSize_ = defaultLabel.fontSize_;
    labelNegative_ = defaultLabel.labelNegative_;
    labelMirror_ = defaultLabel.labelMirror_;
    labelRotate_ = defaultLabel.labelRotate_;
    if (!ParseAttributes(node)) return false;
    return !GetChildren().empty() || Refuse(node, "holds no drawable element");
}

}  // namespace glyphcast
