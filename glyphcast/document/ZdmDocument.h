#pragma once

#include "glyphcast/document/ZdmObjectBase.h"
#include "glyphcast/document/ZdmTypes.h"

namespace glyphcast {

// "document" in "defaults": the units of every size and position of the document.
class ZdmDocument final : public ZdmObjectBase {
public:
    void Accept(ZdmElementVisitor&) const override {}

    ZdmUnits GetUnits() const { return units_; }

protected:
    void RegisterAttributes(ZdmAttributeTable& table) override;

private:
    ZdmUnits units_ = ZdmUnits::Inches;
};

}  // namespace glyphcast
