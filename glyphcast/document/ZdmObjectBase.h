#pragma once

// The base of every label-document element. An element is filled once by the parser and then only
// read: its values through the getters of its class, its drawable children through GetChildren, and
// its kind through Accept.

#include "glyphcast/document/XmlTypes.h"
#include "glyphcast/document/ZdmElementVisitor.h"

#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace glyphcast {

class ZdmAttributeTable;

// A child element an element accepts, and how many of it (0: no limit).
struct ZdmAllowedChild {
    std::string_view name;
    unsigned maxCount;
};

class ZdmObjectBase {
public:
    using Children = std::vector<std::unique_ptr<ZdmObjectBase>>;

    virtual ~ZdmObjectBase();
    ZdmObjectBase(const ZdmObjectBase&) = delete;
    ZdmObjectBase& operator=(const ZdmObjectBase&) = delete;

    // Reads the node's attributes (each one known to the element and given once, every required one
    // present), then its children (ParseChildren). False on any fault; nothing says which.
    virtual bool ParseAttributes(const XmlNode& node);
    // The common child reader: element children the element allows become its children, comments are
    // skipped, any other node fails.
    virtual bool ParseChildren(const XmlNode& node);
    // Calls the visitor's operation for the element's kind; document, printer and text-sizing do nothing.
    virtual void Accept(ZdmElementVisitor& renderer) const = 0;

    // Drawable children in document order (only labels have any).
    const Children& GetChildren() const { return children_; }

protected:
    ZdmObjectBase() = default;

    // One decider per attribute, bound to the element's fields; none by default.
    virtual void RegisterAttributes(ZdmAttributeTable& table);
    // The children ParseChildren accepts; none by default.
    virtual std::span<const ZdmAllowedChild> AllowedChildren() const;
    // The attribute pass alone, without the children.
    bool ParseOwnAttributes(const XmlNode& node);

private:
    Children children_;
};

// A new drawable element with its defaults for a child element name of a label, or null for any other
// name (document sections and text-sizing are made by their owners).
std::unique_ptr<ZdmObjectBase> CreateZdmObject(std::string_view name);

}  // namespace glyphcast
