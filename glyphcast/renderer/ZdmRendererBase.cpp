#include "glyphcast/renderer/ZdmRendererBase.h"

#include "glyphcast/document/ZdmLabel.h"

#include <utility>

namespace glyphcast {

ZdmRendererBase::ZdmRendererBase(std::unique_ptr<ZdmObjectParser>& parser) : parser_(std::move(parser)) {}

ZdmRendererBase::~ZdmRendererBase() = default;

void ZdmRendererBase::Execute() {
    // Each label is freed once it is printed, so a long document holds one label's drawing at a time.
    ZdmObjectParser::Labels labels = parser_->TakeLabels();
    for (auto& label : labels) {
        label->Accept(*this);
        label.reset();
    }
    FinishDocument();
}

}  // namespace glyphcast
