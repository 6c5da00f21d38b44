#include "glyphcast/document/ZdmAttributeTable.h"

#include "glyphcast/document/XmlDocumentContainer.h"

namespace glyphcast {

ZdmAttributeTable::~ZdmAttributeTable() {
    for (std::size_t i = 0; i < count_; ++i) entries_[i].decider->~ZdmValue();
}

ZdmValue* ZdmAttributeTable::Find(std::string_view name) const {
    const Entry* entry = FirstWhere([name](const Entry& e) { return e.name == name; });
    return entry ? entry->decider : nullptr;
}

const ZdmAttributeTable::Entry* ZdmAttributeTable::FirstMissing() const {
    return FirstWhere([](const Entry& e) { return e.decider->IsRequired() && e.decider->IsUnset(); });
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
