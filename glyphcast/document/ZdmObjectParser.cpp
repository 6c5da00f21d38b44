/*
 * Parses a whole label document, all or nothing. Parse and ParseTaking reset all state, wrap the
 * text in an XmlDocumentContainer, and ParseContainer runs the XML parse and then ParseBody.
 * ParseSections checks the root and its <defaults> and <labels> sections, filling the document,
 * default label and printer from <defaults>. ParseLabels then builds each <label> on top of the
 * default label. On failure, the reason is taken from the container before Reset discards
 * everything; on success, the container is released and only the elements remain.
 */
#include "glyphcast/document/ZdmObjectParser.h"

#include "glyphcast/document/XmlDocumentContainer.h"

#include <set>
#include <string_view>
#include <utility>

namespace glyphcast {

ZdmObjectParser::ZdmObjectParser() {
    Reset();
}

ZdmObjectParser::~ZdmObjectParser() = default;

// Each section object is recreated so no value from an earlier parse carries over; refusal_ is not
// touched here, so it outlives the Reset that follows a failure.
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
    // Must run before Reset, which releases container_ and with it the fault record.
    KeepRefusal();
    Reset();
    return false;
}

// The fault's position becomes a line through the container; without a recorded fault, the reason
// is generic and the line stays at its default of 1.
void ZdmObjectParser::KeepRefusal() {
    refusal_ = {};
    if (const XmlFault* fault = container_->Fault()) {
        refusal_.line = container_->LineOf(fault->at);
        refusal_.element = fault->element;
        refusal_.reason = fault->reason;
    } else {
        refusal_.reason = "the document is refused";
    }
}

bool ZdmObjectParser::ParseBody() {
    return ParseSections() && ParseLabels();
}

bool ZdmObjectParser::ParseSections() {
    const XmlNode& root = *container_->Root();
    // The root's attributes are not read, but XML allows each once only.
    std::set<std::string_view> rootAttributes;
    for (const XmlAttribute* a = root.first_attribute(); a; a = a->next_attribute())
        if (!rootAttributes.emplace(a->name(), a->name_size()).second)
            return Refuse(root, *a, "attribute " + Quoted({a->name(), a->name_size()}) + " given twice");
    bool defaultsSeen = false;
    bool labelsSeen = false;
    for (const XmlNode* child = root.first_node(); child; child = child->next_sibling()) {
        if (IsComment(*child)) continue;
        if (!IsElement(*child)) return RefuseContent(root, *child);
        const std::string_view name = NodeName(*child);
        // Each section may appear once, without attributes, in either order; <labels> is only
        // noted here and is read later by ParseLabels.
        if (name == "defaults" || name == "labels") {
            bool& seen = name == "defaults" ? defaultsSeen : labelsSeen;
            if (seen) return Refuse(*child, "given twice");
            if (HasAttributes(*child)) return Refuse(*child, *child->first_attribute(), "takes no attributes");
            seen = true;
            // The labels are read once every default is known.
            if (name == "defaults" && !ParseDefaults(*child)) return false;
        } else {
            return RefuseUnknownChild(root, *child);
        }
    }
    // When <labels> never appeared, the result is whatever Refuse returns.
    return labelsSeen || Refuse(root, "missing <labels>");
}

bool ZdmObjectParser::ParseDefaults(const XmlNode& defaults) {
    struct Section {
        std::string_view name;
        ZdmObjectBase* object;
        bool met;
    };
    // Each entry's met flag catches a repeated section; object points into the parser's own
    // members.
    Section sections[] = {
        {"document", document_.get(), false},
        {"default-label", defaultLabel_.get(), false},
        {"printer", printer_.get(), false},
    };
    for (const XmlNode* child = defaults.first_node(); child; child = child->next_sibling()) {
        if (IsComment(*child)) continue;
        if (!IsElement(*child)) return RefuseContent(defaults, *child);
        Section* section = nullptr;
        for (Section& candidate : sections) {
            // There is no break, but the three names differ, so at most one entry matches.
            if (candidate.name == NodeName(*child)) section = &candidate;
        }
        if (!section) return RefuseUnknownChild(defaults, *child);
        if (section->met) return Refuse(*child, "given twice in <defaults>");
        // These sections hold attributes only: not even a comment inside.
        if (child->first_node()) return Refuse(*child, "must be empty");
        section->met = true;
        // Each section is read through its own ParseAttributes, so its class's attribute table and
        // child rules apply.
        if (!section->object->ParseAttributes(*child)) return false;
    }
    return true;
}

bool ZdmObjectParser::ParseLabels() {
    // Takes the first <labels>; ParseSections has already refused a second one.
    const XmlNode* labels = FirstChildElement(*container_->Root(), "labels");
    if (!labels) return Refuse(*container_->Root(), "missing <labels>");
    for (const XmlNode* child = labels->first_node(); child; child = child->next_sibling()) {
        if (IsComment(*child)) continue;
        if (!IsElement(*child)) return RefuseContent(*labels, *child);
        if (NodeName(*child) != "label") return RefuseUnknownChild(*labels, *child);
        auto label = std::make_unique<ZdmLabel>();
        // The default label is passed in so each label can take the values it does not set from
        // it.
        if (!label->ParseWithDefaults(*child, *defaultLabel_)) return false;
        labels_.push_back(std::move(label));
    }
    // A <labels> holding only comments, or nothing, is refused.
    return !labels_.empty() || Refuse(*labels, "holds no <label>");
}

}  // namespace glyphcast
