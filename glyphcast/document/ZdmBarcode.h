#pragma once

#include "glyphcast/document/ZdmBarcodeTypes.h"
#include "glyphcast/document/ZdmObjectBase.h"
#include "glyphcast/document/ZdmTypes.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace glyphcast {

// "barcode": one barcode whose data has been checked and brought to its type's length; the drawing
// library encodes it (by drawing type name and number).
class ZdmBarcode final : public ZdmObjectBase {
public:
    void Accept(ZdmElementVisitor& renderer) const override { renderer.DrawBarcode(*this); }

    // Attributes and children, then ValidateData; the drawing type is resolved either way.
    bool ParseAttributes(const XmlNode& node) override;
    // Exactly one "datasource" (comments aside) whose first "static-text" has a "value": the data.
    bool ParseChildren(const XmlNode& node) override;

    // Brings the data to the type's fixed length (in place), then checks its characters.
    bool ValidateData(ZdmBarcodes type);
    // True when every character of `data` is in `characters`, ASCII letters upper-cased first unless
    // `keepCase`; true for empty data.
    static bool CheckCharacters(std::string_view data, std::string_view characters, bool keepCase);
    // The characters a data rule takes (empty for any).
    static std::string_view DataCharacters(ZdmBarcodeDataRule rule);
    // Sets the drawing type name and number of `type`; a rejected type sets nothing.
    void ResolveDrawingType(ZdmBarcodes type);

    double GetPositionX() const { return positionX_; }
    double GetPositionY() const { return positionY_; }
    double GetHeight() const { return height_; }
    std::uint16_t GetRotation() const { return rotation_; }  // 0 to 359
    ZdmBarcodes GetType() const { return type_; }
    // The type's keyword as the document wrote it ("code 128 auto", "micro pdf 417", ...).
    std::string_view GetTypeKeyword() const { return typeKeyword_; }
    bool GetHumanReadable() const { return humanReadable_; }
    ZdmHumanReadableLocation GetHumanReadableLocation() const { return humanReadableLocation_; }
    std::uint16_t GetDensity() const { return density_; }  // 10 to 90
    ZdmBarcodeRatio GetRatio() const { return ratio_; }
    // Handed to the drawing library; no check character is computed here.
    bool GetCheckCharacter() const { return checkCharacter_; }
    int GetDrawingTypeNumber() const { return drawingTypeNumber_; }
    const std::string& GetDrawingTypeName() const { return drawingTypeName_; }
    // As written (letter case kept), after the length step.
    const std::string& GetData() const { return data_; }

protected:
    void RegisterAttributes(ZdmAttributeTable& table) override;

private:
    double positionX_ = 0.0;
    double positionY_ = 0.0;
    double height_ = 0.0;
    std::uint16_t rotation_ = 0;
    ZdmBarcodes type_ = ZdmBarcodes::Code39;
    std::string_view typeKeyword_;  // into the keyword table
    bool humanReadable_ = false;
    ZdmHumanReadableLocation humanReadableLocation_ = ZdmHumanReadableLocation::Bottom;
    std::uint16_t density_ = 10;
    ZdmBarcodeRatio ratio_ = ZdmBarcodeRatio::ThreeToOne;
    bool checkCharacter_ = false;
    int drawingTypeNumber_ = 0;
    std::string drawingTypeName_;
    std::string data_;
};

}  // namespace glyphcast
