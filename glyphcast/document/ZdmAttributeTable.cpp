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
    return nullptr;
}

bool ZdmAttributeTable::ParseAttributes(const XmlNode& node) {
    if (overflowed_) return Refuse(node, "has more attributes than its table can hold");
    for (const XmlAttribute* attribute = node.first_attribute(); attribute; attribute = attribute->next_attribute()) {
        const std::string_view name(attribute->name(), attribute->name_size());
        ZdmValue* decider = Find(name);
        if (!decider) return Refuse(node, *attribute, "unknown attribute " + Quoted(name));
        if (!decider->IsUnset()) return Refuse(node, *attribute, "attribute " + Quoted(name) + " given twice");
        const std::string_view text = AttributeText(*attribute);
        if (!decider->Parse(text))
            return Refuse(node, *attribute, std::string(name) + " " + Quoted(text) + ": " + decider->Refusal(text));
    }
    for (std::size_t i = 0; i < count_; ++i) {
        if (entries_[i].decider->IsRequired() && entries_[i].decider->IsUnset())
            return Refuse(node, "missing attribute " + Quoted(entries_[i].name));
    }
    return true;
}

}  // namespace glyphcast
