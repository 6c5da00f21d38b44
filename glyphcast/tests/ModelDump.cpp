#include "glyphcast/tests/ModelDump.h"

#include "glyphcast/document/ZdmModel.h"

#include <charconv>
#include <cstdio>
#include <sstream>

namespace glyphcast::test {
namespace {

std::string Number(double value) {
    char buffer[32];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return error == std::errc{} ? std::string(buffer, end) : "?";
}

// Printable ASCII as is, everything else as \u{hex}, so that decoding shows in the expected files.
std::string Quoted(const std::wstring& text) {
    std::string out = "\"";
    for (wchar_t c : text) {
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
            out.push_back(static_cast<char>(c));
        } else {
            char buffer[16];
            std::snprintf(buffer, sizeof buffer, "\\u{%X}", static_cast<unsigned>(c));
            out += buffer;
        }
    }
    return out + "\"";
}

std::string Quoted(const std::string& bytes) {
    std::wstring widened;
    for (unsigned char c : bytes) widened.push_back(c);
    return Quoted(widened);
}

template <class E>
std::string Keyword(E value) {
    for (const auto& entry : ZdmKeywordTable<E>::entries) {
        if (entry.value == value) return std::string(entry.keyword);
    }
    return "?";
}

std::string Flag(bool value) {
    return value ? "true" : "false";
}

std::string SizingMode(ZdmTextSizingMode mode) {
    switch (mode) {
        case ZdmTextSizingMode::Autosize:
            return "autosize";
        case ZdmTextSizingMode::Freeform:
            return "freeform";
        case ZdmTextSizingMode::Manual:
            return "manual";
    }
    return "?";
}

std::string LabelLine(const char* name, const ZdmLabel& l) {
    std::ostringstream out;
    out << name << " width=" << Number(l.GetWidth()) << " height=" << Number(l.GetHeight())
        << " copies=" << l.GetCopies() << " offset-x=" << Number(l.GetOffsetX())
        << " offset-y=" << Number(l.GetOffsetY()) << " orientation=" << Keyword(l.GetOrientation())
        << " tear-bar-adjustment=" << Number(l.GetTearBarAdjustment()) << " font-name=" << Quoted(l.GetFontName())
        << " font-size=" << Number(l.GetFontSize()) << " label-negative=" << Flag(l.GetLabelNegative())
        << " label-mirror=" << Flag(l.GetLabelMirror()) << " label-rotate=" << l.GetLabelRotate();
    return out.str();
}

class Dumper final : public ZdmElementVisitor {
public:
    explicit Dumper(std::ostringstream& out) : out_(out) {}

    void DrawGraphic(const ZdmGraphic& g) override {
        out_ << "  graphic position-x=" << Number(g.GetPositionX()) << " position-y=" << Number(g.GetPositionY())
             << " width=" << Number(g.GetWidth()) << " height=" << Number(g.GetHeight())
             << " rotation=" << g.GetRotation() << " file-name=" << Quoted(g.GetFileName()) << "\n";
    }
    void DrawBarcode(const ZdmBarcode& b) override {
        out_ << "  barcode position-x=" << Number(b.GetPositionX()) << " position-y=" << Number(b.GetPositionY())
             << " height=" << Number(b.GetHeight()) << " rotation=" << b.GetRotation()
             << " type=" << static_cast<int>(b.GetType()) << " human-readable=" << Flag(b.GetHumanReadable())
             << " human-readable-location=" << Keyword(b.GetHumanReadableLocation()) << " density=" << b.GetDensity()
             << " ratio=" << Keyword(b.GetRatio()) << " check-character=" << Flag(b.GetCheckCharacter())
             << " drawing-type=" << Quoted(b.GetDrawingTypeName()) << "/" << b.GetDrawingTypeNumber()
             << " data=" << Quoted(b.GetData()) << "\n";
    }
    void DrawText(const ZdmText& t) override {
        const ZdmTextSizing& s = t.GetSizing();
        out_ << "  text position-x=" << Number(t.GetPositionX()) << " position-y=" << Number(t.GetPositionY())
             << " rotation=" << t.GetRotation() << " align=" << Keyword(t.GetAlign())
             << " font-name=" << Quoted(t.GetFontName()) << " italic=" << Flag(t.GetItalic())
             << " bold=" << Flag(t.GetBold()) << " underline=" << Flag(t.GetUnderline())
             << " vertical-text=" << Flag(t.GetVerticalText()) << " reverse-text=" << Flag(t.GetReverseText())
             << " mirror-text=" << Flag(t.GetMirrorText()) << " show-bounding-box=" << Flag(t.GetShowBoundingBox())
             << " bounding-box-line-thickness=" << t.GetBoundingBoxLineThickness()
             << " sizing=" << SizingMode(s.GetMode()) << " width=" << Number(s.GetWidth())
             << " height=" << Number(s.GetHeight()) << " font-size=" << Number(s.GetFontSize())
             << " value=" << Quoted(t.GetText()) << "\n";
    }
    void DrawLine(const ZdmLine& l) override {
        out_ << "  line start-x=" << Number(l.GetStartX()) << " start-y=" << Number(l.GetStartY())
             << " end-x=" << Number(l.GetEndX()) << " end-y=" << Number(l.GetEndY())
             << " line-thickness=" << l.GetLineThickness() << "\n";
    }
    void DrawArrow(const ZdmArrow& a) override { Shape("arrow", a, " type=" + Keyword(a.GetType())); }
    void DrawTriangle(const ZdmTriangle& s) override { Shape("triangle", s); }
    void DrawSeal(const ZdmSeal& s) override { Shape("seal", s); }
    void DrawNot(const ZdmNot& s) override { Shape("not", s); }
    void DrawDiamond(const ZdmDiamond& s) override { Shape("diamond", s); }
    void DrawCross(const ZdmCross& s) override { Shape("cross", s); }
    void DrawStar(const ZdmStar& s) override { Shape("star", s); }
    void DrawCircle(const ZdmCircle& s) override { Shape("circle", s); }
    void DrawRectangle(const ZdmRectangle& r) override {
        Shape("rectangle", r, " rounded-corners=" + std::to_string(r.GetRoundedCorners()));
    }
    void DrawLabel(const ZdmLabel& label) override {
        out_ << LabelLine("label", label) << "\n";
        for (const auto& child : label.GetChildren()) child->Accept(*this);
    }

private:
    void Shape(const char* name, const ZdmShape& s, const std::string& extra = {}) {
        out_ << "  " << name << " position-x=" << Number(s.GetPositionX()) << " position-y=" << Number(s.GetPositionY())
             << " width=" << Number(s.GetWidth()) << " height=" << Number(s.GetHeight())
             << " rotation=" << s.GetRotation() << " line-thickness=" << s.GetLineThickness()
             << " fill=" << Keyword(s.GetFill()) << extra << "\n";
    }

    std::ostringstream& out_;
};

}  // namespace

std::string DumpModel(const ZdmObjectParser& parser) {
    std::ostringstream out;
    out << "document units=" << Keyword(parser.GetDocument().GetUnits()) << "\n";
    const ZdmPrinter& p = parser.GetPrinter();
    out << "printer match-media=" << Quoted(p.GetMatchMedia()) << " match-ribbon=" << Quoted(p.GetMatchRibbon())
        << " tear-or-cut-between=" << Keyword(p.GetTearOrCutBetween()) << " heat=" << int{p.GetHeat()}
        << " speed=" << Number(p.GetSpeed()) << "\n";
    out << LabelLine("default-label", parser.GetDefaultLabel()) << "\n";
    Dumper dumper(out);
    for (const auto& label : parser.GetLabels()) label->Accept(dumper);
    return out.str();
}

}  // namespace glyphcast::test
