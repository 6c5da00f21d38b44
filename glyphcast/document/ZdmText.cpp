/*
 * Reads <text> elements. ZdmText registers its attributes, then its ParseChildren demands exactly
 * one <text-sizing> and one <datasource>. It hands the first to its embedded ZdmTextSizing and
 * reads the static text value from the second. ZdmTextSizing picks its mode from its child
 * elements and reads their sizes with ReadSize.
 */
#include "glyphcast/document/ZdmText.h"

#include "glyphcast/document/XmlDocumentContainer.h"
#include "glyphcast/document/ZdmAttributeTable.h"

namespace glyphcast {
namespace {

// A size attribute of a sizing child: present and a double >= 0.
bool ReadSize(double& target, const XmlNode& node, std::string_view name) {
    std::string text;
    if (!ReadChildValue(text, node, name)) return Refuse(node, "missing attribute " + Quoted(name));
    if (FunctionDeciderValue::Parse(target, text, 0.0, kZdmMaxDouble)) return true;
    // first_attribute finds something here, because ReadChildValue has just found the same name;
    // the refusal then points at that attribute and gives the reason, e.g. "height \"-1\": must be
    // 0 or more".
    return Refuse(
        node, *node.first_attribute(name.data(), name.size()),
        std::string(name) + " " + Quoted(text) + ": " + FunctionDeciderValue::Refusal(text, 0.0, kZdmMaxDouble));
}

}  // namespace

bool ZdmTextSizing::ParseChildren(const XmlNode& node) {
    // Preference follows the order of these checks, not document order: a <manual> before an
    // <autosize> still yields Autosize, and other children are not checked.
    if (const XmlNode* autosize = FirstChildElement(node, "autosize")) {
        mode_ = ZdmTextSizingMode::Autosize;
        return ReadSize(width_, *autosize, "width") && ReadSize(height_, *autosize, "height");
    }
    // Freeform reads only the height, so width_ keeps 0.0 and fontSize_ keeps 9.0.
    if (const XmlNode* freeform = FirstChildElement(node, "freeform")) {
        mode_ = ZdmTextSizingMode::Freeform;
        return ReadSize(height_, *freeform, "height");
    }
    if (const XmlNode* manual = FirstChildElement(node, "manual")) {
        mode_ = ZdmTextSizingMode::Manual;
        return ReadSize(width_, *manual, "width") && ReadSize(height_, *manual, "height") &&
               ReadSize(fontSize_, *manual, "font-size");
    }
    return Refuse(node, "missing <autosize>, <freeform> or <manual>");
}

void ZdmText::RegisterAttributes(ZdmAttributeTable& table) {
    // The positions are required; every other attribute of the text is optional.
    table.Add<FunctionDeciderValue>("position-x", &positionX_, true);
    table.Add<FunctionDeciderValue>("position-y", &positionY_, true);
    table.Add<FunctionDeciderValue, std::uint16_t>("rotation", &rotation_, 0, 359, false);
    table.Add<FunctionDeciderAlignmentType>("align", &align_, false);
    table.Add<FunctionDeciderString>("font-name", &fontName_, false);
    table.Add<FunctionDeciderBool>("italic", &italic_, false);
    table.Add<FunctionDeciderBool>("bold", &bold_, false);
    table.Add<FunctionDeciderBool>("underline", &underline_, false);
    table.Add<FunctionDeciderBool>("vertical-text", &verticalText_, false);
    table.Add<FunctionDeciderBool>("reverse-text", &reverseText_, false);
    table.Add<FunctionDeciderBool>("mirror-text", &mirrorText_, false);
    table.Add<FunctionDeciderBool>("show-bounding-box", &showBoundingBox_, false);
    table.Add<FunctionDeciderValue, std::uint16_t>("bounding-box-line-thickness", &boundingBoxLineThickness_, 1, 100,
                                                   false);
}

// FirstChildElement finds the first of each. The loop below then refuses any other node, including
// a second copy, apart from comments.
bool ZdmText::ParseChildren(const XmlNode& node) {
    const XmlNode* sizing = FirstChildElement(node, "text-sizing");
    const XmlNode* datasource = FirstChildElement(node, "datasource");
    if (!sizing) return Refuse(node, "missing <text-sizing>");
    if (!datasource) return Refuse(node, "missing <datasource>");
    for (const XmlNode* child = node.first_node(); child; child = child->next_sibling()) {
        if (IsComment(*child) || child == sizing || child == datasource) continue;
        if (!IsElement(*child)) return RefuseContent(node, *child);
        if (NodeName(*child) == "text-sizing" || NodeName(*child) == "datasource")
            return Refuse(*child, "given twice in <text>");
        // Returns at the first stray child, so the loop runs to its end only when every other
        // child is a comment.
        return RefuseUnknownChild(node, *child);
    }
    // ZdmTextSizing registers no attributes, so its attribute pass has nothing to bind and its
    // ParseChildren override does the work; the text value is read only after the sizing succeeds.
    return sizing_.ParseAttributes(*sizing) && ReadStaticText(value_, *datasource);
}

}  // namespace glyphcast
