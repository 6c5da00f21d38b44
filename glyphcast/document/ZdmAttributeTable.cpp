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
    if (overflowed_) return false;
    for (const XmlAttribute* attribute = node.first_attribute(); attribute; attribute = attribute->next_attribute()) {
        ZdmValue* decider = Find({attribute->name(), attribute->name_size()});
        if (!decider || !decider->IsUnset() || !decider->Parse(AttributeText(*attribute))) return false;
    }
    for (std::size_t i = 0; i < count_; ++i) {
        if (entries_[i].decider->IsRequired() && entries_[i].decider->IsUnset()) return false;
    }
    return true;
}

}  // namespace glyphcast
