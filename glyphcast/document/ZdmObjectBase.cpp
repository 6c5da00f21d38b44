/*
 * Builds element objects from XML nodes in two passes. ParseAttributes first runs the attribute
 * pass, driven by the table each class fills in RegisterAttributes. It then runs ParseChildren,
 * which turns each allowed child element into an object through CreateZdmObject and has that
 * object parse its own node in turn. A subclass shapes this by overriding RegisterAttributes and
 * AllowedChildren, or by replacing ParseChildren. The factory table at the end maps child element
 * names to constructors.
 */
#include "glyphcast/document/ZdmObjectBase.h"

#include "glyphcast/document/XmlDocumentContainer.h"
#include "glyphcast/document/ZdmAttributeTable.h"
#include "glyphcast/document/ZdmBarcode.h"
#include "glyphcast/document/ZdmGraphic.h"
#include "glyphcast/document/ZdmLine.h"
#include "glyphcast/document/ZdmShape.h"
#include "glyphcast/document/ZdmText.h"

#include <array>

namespace glyphcast {

ZdmObjectBase::~ZdmObjectBase() = default;

void ZdmObjectBase::RegisterAttributes(ZdmAttributeTable&) {}

std::span<const ZdmAllowedChild> ZdmObjectBase::AllowedChildren() const {
    return {};
}

// A fresh table on each call, so every registration binds to this object's own fields; the result
// is whatever the table's parse reports.
bool ZdmObjectBase::ParseOwnAttributes(const XmlNode& node) {
    ZdmAttributeTable table;
    RegisterAttributes(table);
    return table.ParseAttributes(node);
}

bool ZdmObjectBase::ParseAttributes(const XmlNode& node) {
    // Short-circuits, so children are never read when the element's own attributes fail.
    return ParseOwnAttributes(node) && ParseChildren(node);
}

bool ZdmObjectBase::ParseChildren(const XmlNode& node) {
    constexpr std::size_t kMaxKinds = 16;
    const std::span<const ZdmAllowedChild> allowed = AllowedChildren();
    // counts is a fixed array of 16, so a longer allowed list is refused rather than overrun.
    if (allowed.size() > kMaxKinds) return false;
    std::array<unsigned, kMaxKinds> counts{};

    for (const XmlNode* child = node.first_node(); child; child = child->next_sibling()) {
        if (IsComment(*child)) continue;
        if (!IsElement(*child)) return RefuseContent(node, *child);
        const std::string_view name = NodeName(*child);
        // Linear search by exact name; when nothing matches, kind ends equal to allowed.size().
        std::size_t kind = 0;
        while (kind < allowed.size() && allowed[kind].name != name) ++kind;
        if (kind == allowed.size()) return RefuseUnknownChild(node, *child);
        ++counts[kind];
        // A maxCount of 0 means no limit. With maxCount 1, a second child makes counts[kind] 2 > 1
        // and is refused as "more than 1 in <...>".
        if (allowed[kind].maxCount != 0 && counts[kind] > allowed[kind].maxCount)
            return Refuse(*child, "more than " + std::to_string(allowed[kind].maxCount) + " in " + Tag(NodeName(node)));
        std::unique_ptr<ZdmObjectBase> element = CreateZdmObject(name);
        // A name the element allows but kFactories lacks is also refused as an unknown child.
        if (!element) return RefuseUnknownChild(node, *child);
        if (!element->ParseAttributes(*child)) return false;
        children_.push_back(std::move(element));
    }
    return true;
}

namespace {

template <class T>
std::unique_ptr<ZdmObjectBase> Make() {
    return std::make_unique<T>();
}

struct ElementFactory {
    std::string_view name;
    std::unique_ptr<ZdmObjectBase> (*make)();
};

// CreateZdmObject searches this table linearly by exact name and returns at the first match.
constexpr ElementFactory kFactories[] = {
    {"arrow", Make<ZdmArrow>},       {"barcode", Make<ZdmBarcode>}, {"circle", Make<ZdmCircle>},
    {"cross", Make<ZdmCross>},       {"diamond", Make<ZdmDiamond>}, {"graphic", Make<ZdmGraphic>},
    {"line", Make<ZdmLine>},         {"not", Make<ZdmNot>},         {"rectangle", Make<ZdmRectangle>},
    {"seal", Make<ZdmSeal>},         {"text", Make<ZdmText>},       {"star", Make<ZdmStar>},
    {"triangle", Make<ZdmTriangle>},
};

}  // namespace

std::unique_ptr<ZdmObjectBase> CreateZdmObject(std::string_view name) {
    for (const ElementFactory& factory : kFactories) {
        if (factory.name == name) return factory.make();
    }
    return nullptr;
}

}  // namespace glyphcast
