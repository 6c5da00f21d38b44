#pragma once

#include "glyphcast/document/ZdmObjectBase.h"
#include "glyphcast/document/ZdmTypes.h"
#include "glyphcast/document/ZdmValue.h"

#include <cstdint>
#include <string>

namespace glyphcast {

// "text-sizing" in "text": how the text's box and font size are chosen. It takes no attributes; the
// first of its children "autosize", "freeform" or "manual" (in that order of preference) decides.
class ZdmTextSizing final : public ZdmObjectBase {
public:
    void Accept(ZdmElementVisitor&) const override {}
    bool ParseChildren(const XmlNode& node) override;

    double GetWidth() const { return width_; }        // autosize and manual
    double GetHeight() const { return height_; }      // every mode
    double GetFontSize() const { return fontSize_; }  // manual; 9.0 otherwise
    ZdmTextSizingMode GetMode() const { return mode_; }

private:
    double width_ = 0.0;
    double height_ = 0.0;
    double fontSize_ = 9.0;
    ZdmTextSizingMode mode_ = ZdmTextSizingMode::Autosize;
};

// "text": one static text with its sizing ("text-sizing") and value ("datasource"/"static-text").
class ZdmText final : public ZdmObjectBase {
public:
    void Accept(ZdmElementVisitor& renderer) const override { renderer.DrawText(*this); }
    bool ParseChildren(const XmlNode& node) override;

    double GetPositionX() const { return positionX_; }
    double GetPositionY() const { return positionY_; }
    std::uint16_t GetRotation() const { return rotation_; }  // 0 to 359
    ZdmAlignment GetAlign() const { return align_; }
    // Empty: the label's font.
    const std::wstring& GetFontName() const { return fontName_; }
    bool GetItalic() const { return italic_; }
    bool GetBold() const { return bold_; }
    bool GetUnderline() const { return underline_; }
    bool GetVerticalText() const { return verticalText_; }
    bool GetReverseText() const { return reverseText_; }
    bool GetMirrorText() const { return mirrorText_; }
    bool GetShowBoundingBox() const { return showBoundingBox_; }
    std::uint16_t GetBoundingBoxLineThickness() const { return boundingBoxLineThickness_; }  // 1 to 100
    const ZdmTextSizing& GetSizing() const { return sizing_; }
    // The static text's value, decoded.
    std::wstring GetText() const { return WidenText(value_); }
    // The same value as it is kept, well-formed UTF-8 as the parse reads every document: a long text
    // costs its bytes, not four a letter.
    const std::string& GetTextUtf8() const { return value_; }

protected:
    void RegisterAttributes(ZdmAttributeTable& table) override;

private:
    double positionX_ = 0.0;
    double positionY_ = 0.0;
    std::uint16_t rotation_ = 0;
    ZdmAlignment align_ = ZdmAlignment::Center;
    std::wstring fontName_;
    bool italic_ = false;
    bool bold_ = false;
    bool underline_ = false;
    bool verticalText_ = false;
    bool reverseText_ = false;
    bool mirrorText_ = false;
    bool showBoundingBox_ = true;
    std::uint16_t boundingBoxLineThickness_ = 1;
    ZdmTextSizing sizing_;
    std::string value_;
};

}  // namespace glyphcast
