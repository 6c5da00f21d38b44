#pragma once

// Walks a parsed document: every label hands itself to the renderer (ZdmObjectBase::Accept), which
// draws it with its children and prints it before the next label.

#include "glyphcast/document/ZdmElementVisitor.h"
#include "glyphcast/document/ZdmObjectParser.h"
#include "glyphcast/renderer/ExecuteAction.h"

#include <memory>

namespace glyphcast {

class ZdmRendererBase : public ExecuteAction, public ZdmElementVisitor {
public:
    // Takes the parser over; the caller's pointer is left empty.
    explicit ZdmRendererBase(std::unique_ptr<ZdmObjectParser>& parser);
    ~ZdmRendererBase() override;

    // Draws every label of the document in document order.
    void Execute() override;

protected:
    const ZdmObjectParser& Parser() const { return *parser_; }
    // After the last label: whatever is still being printed is waited for.
    virtual void FinishDocument() {}

private:
    std::unique_ptr<ZdmObjectParser> parser_;
};

}  // namespace glyphcast
