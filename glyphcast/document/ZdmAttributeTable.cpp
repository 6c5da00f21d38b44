#include "glyphcast/document/ZdmAttributeTable.h"

#include "glyphcast/document/XmlDocumentContainer.h"

namespace glyphcast {

ZdmAttributeTable::~ZdmAttributeTable() {
    for (std::size_t i = 0; i < count_; ++i) entries_[i].decider->~ZdmValue();
}

ZdmValue* ZdmAttributeTable::Find(std::string_view name) const {
    for (std::size_t i = 0; i < count_; ++i) {
        if (entries_[i].name == name) return entries_[i].decider;
    }
    for (const Entry& entry : moreEntries_) {
        if (entry.name == name) return entry.decider;
    }
    return nullptr;
}

const ZdmAttributeTable::Entry* ZdmAttributeTable::FirstMissing() const {
    const auto missing = [](const Entry& entry) { return entry.decider->IsRequired() && entry.decider->IsUnset(); };
    for (std::size_t i = 0; i < count_; ++i) {
        if (missing(entries_[i])) return &entries_[i];
    }
    for (const Entry& entry : moreEntries_) {
        if (missing(entry)) return &entry;
    }
    return nullptr;
}

bool ZdmAttributeTable::ParseAttributes(const XmlNode& node) {
    for (const XmlAttribute* attribute = node.first_attribute(); attribute; attribute = attribute->next_attribute()) {
        const std::string_view name(attribute->name(), attribute->name_size());
        ZdmValue* decider = Find(name);
        if (!decider) return Refuse(node, *attribute, "unknown attribute " + Quoted(name));
        if (!decider->IsUnset()) return Refuse(node, *attribute, "attribute " + Quoted(name) + " given twice");
        const std::string_view text = AttributeText(*attribute);
        if (!decider->Parse(text))
            return Refuse(node, *attribute, std::string(name) + " " + Quoted(text) + ": " + decider->Refusal(text));
    }
    if (const Entry* missing = FirstMissing()) return Refuse(node, "missing attribute " + Quoted(missing->name));
    return true;
}

}  // namespace glyphcast
