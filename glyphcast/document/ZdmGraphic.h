#pragma once

#include "glyphcast/document/ZdmObjectBase.h"

#include <cstdint>
#include <string>

namespace glyphcast {

// "graphic": an image file of the printer's graphics folder placed in a box.
class ZdmGraphic final : public ZdmObjectBase {
public:
    void Accept(ZdmElementVisitor& renderer) const override { renderer.DrawGraphic(*this); }

    // Also refuses a file-name that would leave the graphics folder (IsGraphicFileNameSafe).
    bool ParseAttributes(const XmlNode& node) override;

    double GetPositionX() const { return positionX_; }
    double GetPositionY() const { return positionY_; }
    double GetWidth() const { return width_; }
    double GetHeight() const { return height_; }
    std::uint16_t GetRotation() const { return rotation_; }  // 0 to 359
    // Relative to the graphics folder; never absolute, never with a ".." segment.
    const std::wstring& GetFileName() const { return fileName_; }

protected:
    void RegisterAttributes(ZdmAttributeTable& table) override;

private:
    double positionX_ = 0.0;
    double positionY_ = 0.0;
    double width_ = 0.0;
    double height_ = 0.0;
    std::uint16_t rotation_ = 0;
    std::wstring fileName_;
};

// A name below the graphics folder: not absolute ("/" or "\" first, or a drive letter), no ".." segment (either
// separator), no NUL character (which would cut the path short where it is opened).
bool IsGraphicFileNameSafe(const std::wstring& fileName);

}  // namespace glyphcast
