#include "glyphcast/document/ZdmObjectParser.h"

#include "glyphcast/document/XmlDocumentContainer.h"

#include <utility>

namespace glyphcast {

ZdmObjectParser::ZdmObjectParser() {
    Reset();
}

ZdmObjectParser::~ZdmObjectParser() = default;

void ZdmObjectParser::Reset() {
    labels_.clear();
    container_.reset();
    document_ = std::make_unique<ZdmDocument>();
    printer_ = std::make_unique<ZdmPrinter>();
    defaultLabel_ = std::make_unique<ZdmLabel>();
}

bool ZdmObjectParser::Parse(std::string_view text) {
    // Every parse starts from defaults, and a failed one leaves nothing half-read behind.
    Reset();
    container_ = std::make_shared<XmlDocumentContainer>(text);
    return ParseContainer();
}

bool ZdmObjectParser::ParseTaking(std::vector<char>&& text) {
    Reset();
    container_ = std::make_shared<XmlDocumentContainer>(std::move(text));
    return ParseContainer();
}

bool ZdmObjectParser::ParseContainer() {
    if (container_->Parse() && ParseBody()) {
        // The elements hold their own values: the text and its XML tree are no longer needed.
        container_.reset();
        return true;
    }
    Reset();
    return false;
}

bool ZdmObjectParser::ParseBody() {
    return ParseSections() && ParseLabels();
}

bool ZdmObjectParser::ParseSections() {
    bool defaultsSeen = false;
    bool labelsSeen = false;
    for (const XmlNode* child = container_->Root()->first_node(); child; child = child->next_sibling()) {
        if (IsComment(*child)) continue;
        if (!IsElement(*child)) return false;
        const std::string_view name = NodeName(*child);
        if (name == "defaults") {
            if (defaultsSeen || HasAttributes(*child)) return false;
            defaultsSeen = true;
            if (!ParseDefaults(*child)) return false;
        } else if (name == "labels") {
            if (labelsSeen || HasAttributes(*child)) return false;
            labelsSeen = true;  // read once every default is known
        } else {
            return false;
        }
    }
    return labelsSeen;
}

bool ZdmObjectParser::ParseDefaults(const XmlNode& defaults) {
    struct Section {
        std::string_view name;
        ZdmObjectBase* object;
        bool met;
    };
    Section sections[] = {
        {"document", document_.get(), false},
        {"default-label", defaultLabel_.get(), false},
        {"printer", printer_.get(), false},
    };
    for (const XmlNode* child = defaults.first_node(); child; child = child->next_sibling()) {
        if (IsComment(*child)) continue;
        if (!IsElement(*child)) return false;
        Section* section = nullptr;
        for (Section& candidate : sections) {
            if (candidate.name == NodeName(*child)) section = &candidate;
        }
        // These sections hold attributes only: not even a comment inside.
        if (!section || section->met || child->first_node()) return false;
        section->met = true;
        if (!section->object->ParseAttributes(*child)) return false;
    }
    return true;
}

bool ZdmObjectParser::ParseLabels() {
    const XmlNode* labels = FirstChildElement(*container_->Root(), "labels");
    if (!labels) return false;
    for (const XmlNode* child = labels->first_node(); child; child = child->next_sibling()) {
        if (IsComment(*child)) continue;
        if (!IsElement(*child) || NodeName(*child) != "label") return false;
        auto label = std::make_unique<ZdmLabel>();
        if (!label->ParseWithDefaults(*child, *defaultLabel_)) return false;
        labels_.push_back(std::move(label));
    }
    return !labels_.empty();
}

}  // namespace glyphcast
