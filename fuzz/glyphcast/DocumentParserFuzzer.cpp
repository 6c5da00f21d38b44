// Arbitrary bytes, and mutations of the seed documents, into the document parser: it must refuse or
// accept without a crash, a hang or a memory error, and an accepted model must read back whole.

#include "glyphcast/document/ZdmModel.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

using namespace glyphcast;

// Reads every text of the model, so that a model pointing into freed memory shows under ASan.
class Reader final : public ZdmElementVisitor {
public:
    std::size_t characters = 0;

    void DrawGraphic(const ZdmGraphic& g) override { characters += g.GetFileName().size(); }
    void DrawBarcode(const ZdmBarcode& b) override { characters += b.GetData().size() + b.GetDrawingTypeName().size(); }
    void DrawText(const ZdmText& t) override { characters += t.GetText().size() + t.GetFontName().size(); }
    void DrawLine(const ZdmLine&) override {}
    void DrawArrow(const ZdmArrow&) override {}
    void DrawTriangle(const ZdmTriangle&) override {}
    void DrawSeal(const ZdmSeal&) override {}
    void DrawNot(const ZdmNot&) override {}
    void DrawDiamond(const ZdmDiamond&) override {}
    void DrawCross(const ZdmCross&) override {}
    void DrawStar(const ZdmStar&) override {}
    void DrawCircle(const ZdmCircle&) override {}
    void DrawRectangle(const ZdmRectangle&) override {}
    void DrawLabel(const ZdmLabel& label) override {
        characters += label.GetFontName().size();
        for (const auto& child : label.GetChildren()) child->Accept(*this);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ZdmObjectParser parser;
    if (parser.Parse(std::string_view(reinterpret_cast<const char*>(data), size))) {
        Reader reader;
        for (const auto& label : parser.GetLabels()) label->Accept(reader);
        if (parser.GetLabels().empty()) __builtin_trap();  // success means at least one label
    } else if (!parser.GetLabels().empty()) {
        __builtin_trap();  // a refused document leaves nothing to print
    }
    return 0;
}
