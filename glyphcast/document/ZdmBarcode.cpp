#include "glyphcast/document/ZdmBarcode.h"

#include "glyphcast/document/XmlDocumentContainer.h"
#include "glyphcast/document/ZdmAttributeTable.h"

namespace glyphcast {
namespace {

using Rule = ZdmBarcodeDataRule;

char UpperAscii(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace

void ZdmBarcode::RegisterAttributes(ZdmAttributeTable& table) {
    table.Add<FunctionDeciderValue>("position-x", &positionX_, true);
    table.Add<FunctionDeciderValue>("position-y", &positionY_, true);
    table.Add<FunctionDeciderValue>("height", &height_, 0.0, kZdmMaxDouble, true);
    table.Add<FunctionDeciderValue, std::uint16_t>("rotation", &rotation_, 0, 359, false);
    table.Add<FunctionDeciderBarcodes>("type", &type_, true);
    table.Add<FunctionDeciderBool>("human-readable", &humanReadable_, false);
    table.Add<FunctionDeciderHumanReadable>("human-readable-location", &humanReadableLocation_, false);
    table.Add<FunctionDeciderValue, std::uint16_t>("density", &density_, 10, 90, false);
    table.Add<FunctionDeciderBarcodeRatio>("ratio", &ratio_, false);
    table.Add<FunctionDeciderBool>("check-character", &checkCharacter_, false);
}

bool ZdmBarcode::ParseAttributes(const XmlNode& node) {
    if (!ZdmObjectBase::ParseAttributes(node)) return false;
    const ZdmBarcodeType& info = BarcodeTypeOf(type_);
    // Required, so present once the attributes parsed.
    const XmlAttribute& type = *node.first_attribute("type");
    const std::string_view typeWritten = AttributeText(type);
    for (std::string_view keyword : info.keywords)
        if (keyword == typeWritten) typeKeyword_ = keyword;
    if (info.rule == Rule::Rejected) return Refuse(node, type, "type " + Quoted(typeKeyword_) + " is not supported");
    const std::string written = data_;
    const bool valid = ValidateData(type_);
    ResolveDrawingType(type_);
    if (!valid)
        return Refuse(node, "data " + Quoted(written) + ": type " + Quoted(typeKeyword_) +
                                " takes only the characters " + Quoted(DataCharacters(info.rule)));
    return true;
}

bool ZdmBarcode::ParseChildren(const XmlNode& node) {
    const XmlNode* datasource = FirstChildElement(node, "datasource");
    if (!datasource) return Refuse(node, "missing <datasource>");
    for (const XmlNode* child = node.first_node(); child; child = child->next_sibling()) {
        if (IsComment(*child) || child == datasource) continue;
        if (!IsElement(*child)) return RefuseContent(node, *child);
        if (NodeName(*child) == "datasource") return Refuse(*child, "given twice in <barcode>");
        return RefuseUnknownChild(node, *child);
    }
    return ReadStaticText(data_, *datasource);
}

std::string_view ZdmBarcode::DataCharacters(ZdmBarcodeDataRule rule) {
    switch (rule) {
        case Rule::Code39:
            return kCode39Characters;
        case Rule::Codabar:
            return kCodabarCharacters;
        case Rule::Digits:
            return kDigitCharacters;
        case Rule::Any:
        case Rule::Rejected:
            break;
    }
    return {};
}

bool ZdmBarcode::ValidateData(ZdmBarcodes type) {
    const ZdmBarcodeType& info = BarcodeTypeOf(type);
    if (info.length != 0) data_.resize(info.length, '0');
    switch (info.rule) {
        case Rule::Any:
            return true;
        case Rule::Code39:
            return CheckCharacters(data_, kCode39Characters, false);
        case Rule::Codabar:
            return CheckCharacters(data_, kCodabarCharacters, true);
        case Rule::Digits:
            return CheckCharacters(data_, kDigitCharacters, true);
        case Rule::Rejected:
            return false;
    }
    return false;
}

bool ZdmBarcode::CheckCharacters(std::string_view data, std::string_view characters, bool keepCase) {
    for (char c : data) {
        if (characters.find(keepCase ? c : UpperAscii(c)) == std::string_view::npos) return false;
    }
    return true;
}

void ZdmBarcode::ResolveDrawingType(ZdmBarcodes type) {
    const ZdmBarcodeType& info = BarcodeTypeOf(type);
    if (info.drawing == nullptr) return;  // a rejected type
    drawingTypeName_.assign(info.drawing->name);
    drawingTypeNumber_ = info.drawing->number;
}

}  // namespace glyphcast
