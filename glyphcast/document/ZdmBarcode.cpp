#include "glyphcast/document/ZdmBarcode.h"

#include "glyphcast/document/XmlDocumentContainer.h"
#include "glyphcast/document/ZdmAttributeTable.h"

#include <array>

namespace glyphcast {
namespace {

using Rule = ZdmBarcodeDataRule;

// Indexed by ZdmBarcodes; the numbers are the drawing library's barcode types.
constexpr std::array<ZdmBarcodeTypeInfo, 24> kBarcodeTypes = {{
    {Rule::Code39, 0, "Code 39", 5},             // code 39
    {Rule::Any, 0, "Code 49", 53},               // code 49
    {Rule::Code39, 0, "Code 93", 12},            // code 93
    {Rule::Any, 0, "Code 16K", 52},              // code 16k
    {Rule::Any, 0, "Code 128 Auto", 8},          // code 128 a/b/c/auto
    {Rule::Codabar, 0, "Codabar", 9},            // codabar
    {Rule::Digits, 7, "EAN/JAN-8", 4},           // ean 8
    {Rule::Digits, 12, "EAN/JAN-13", 3},         // ean 13
    {Rule::Any, 0, "UCC128", 14},                // ean 128
    {Rule::Digits, 13, "UPCE2", 2},              // ean/upc ext2
    {Rule::Digits, 16, "UPCE5", 2},              // ean/upc ext5
    {Rule::Rejected, 0, "", 0},                  // fim
    {Rule::Code39, 0, "HIBC", 15},               // hibc
    {Rule::Digits, 0, "Interleaved 2-of-5", 7},  // interleaved 2 of 5
    {Rule::Digits, 0, "MSI Plessey", 11},        // msi plessey
    {Rule::Digits, 11, "UPCA", 1},               // upc a
    {Rule::Digits, 11, "UPCA", 1},               // upc e
    {Rule::Digits, 0, "Postnet", 29},            // postnet
    {Rule::Any, 0, "Aztec", 30},                 // aztec
    {Rule::Any, 0, "Datamatrix", 28},            // datamatrix
    {Rule::Any, 0, "PDF 417", 16},               // pdf 417
    {Rule::Any, 0, "Micro 417", 16},             // micro pdf 417
    {Rule::Any, 0, "Maxicode", 27},              // ups maxicode
    {Rule::Any, 0, "QRCode", 54},                // qr-code
}};

char UpperAscii(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace

const ZdmBarcodeTypeInfo& BarcodeTypeInfo(ZdmBarcodes type) {
    return kBarcodeTypes[static_cast<std::size_t>(type)];
}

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
    const XmlAttribute* type = node.first_attribute("type");
    if (type) {
        const std::string_view written = AttributeText(*type);
        for (const auto& entry : ZdmKeywordTable<ZdmBarcodes>::entries)
            if (entry.keyword == written) typeKeyword_ = entry.keyword;
    }
    const ZdmBarcodeTypeInfo& info = BarcodeTypeInfo(type_);
    if (info.rule == Rule::Rejected) return Refuse(node, *type, "type " + Quoted(typeKeyword_) + " is not supported");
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
    const ZdmBarcodeTypeInfo& info = BarcodeTypeInfo(type);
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
    const ZdmBarcodeTypeInfo& info = BarcodeTypeInfo(type);
    if (info.rule == Rule::Rejected) return;
    drawingTypeName_.assign(info.drawingTypeName);
    drawingTypeNumber_ = info.drawingTypeNumber;
}

}  // namespace glyphcast
