// Arbitrary bytes, and mutations of the seed documents, into the document parser as the program calls
// it: it must refuse or accept without a crash, a hang or a memory error, an accepted model must read
// back whole, and a refusal must name a line the document has in a line of UTF-8 that holds no
// control character (C0 or C1).

#include "glyphcast/document/DocumentEncoding.h"
#include "glyphcast/document/ZdmModel.h"
#include "platform/text/Conversions.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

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

// The lines of the text as the parser reads it, brought to UTF-8 with XML's line ends (up to the
// fault where that stops): an encoding may write a line end in bytes of its own (UTF-7's "+AAo-").
std::size_t LinesRead(const std::uint8_t* data, std::size_t size) {
    std::vector<char> text(data, data + size);
    ReadAsUtf8(text);
    return 1 + static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

bool IsControl(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::size_t lines = LinesRead(data, size);
    ZdmObjectParser parser;
    // The program hands the parser the text it read, to be taken over.
    if (parser.ParseTaking(std::vector<char>(data, data + size))) {
        Reader reader;
        for (const auto& label : parser.GetLabels()) label->Accept(reader);
        if (parser.GetLabels().empty()) __builtin_trap();  // success means at least one label
        return 0;
    }
    if (!parser.GetLabels().empty()) __builtin_trap();  // a refused document leaves nothing to print
    const ZdmObjectParser::Refusal& refusal = parser.GetRefusal();
    if (refusal.line < 1 || refusal.line > lines) __builtin_trap();
    // The stderr line stays one line, and nothing of the document reaches a terminal raw.
    const std::string said = refusal.Said();
    if (!platform::text::isUtf8(said)) __builtin_trap();
    platform::text::forEachCodePoint(said, [](char32_t c) {
        if (IsControl(c)) __builtin_trap();
    });
    return 0;
}
