#include "platform/printing/LabelFile.h"

#include "platform/printing/TextEngine.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <system_error>

namespace printing {

namespace {

std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        out += c;
    }
    return out + '"';
}

std::string quoted(const std::wstring& text) {
    return quoted(toUtf8(text));
}

template <std::size_t N>
std::string words(const std::array<int, N>& w) {
    std::string out;
    for (std::size_t i = 0; i < N; ++i) out += (i ? "," : "") + std::to_string(w[i]);
    return out;
}

void writeObject(std::ostream& out, const YDrawObject& o) {
    const DrawRect& r = o.rect;
    // A line's rectangle is written as the box it spans; its ends follow on its own line.
    const DrawRect box = o.type() == kLineObject ? r.spanned() : r;
    out << "object id=" << o.id() << " type=" << o.type() << " rect=" << box.left << ',' << box.top << ',' << box.right
        << ',' << box.bottom << " rotation=" << o.rotation << " pen=" << o.penWidth << " hatch=" << o.hatchStyle << ','
        << o.hatchIndex << " roundness=" << o.roundness.x << ',' << o.roundness.y << '\n';
    if (o.frame.thickness != 0)
        out << "  frame thickness=" << o.frame.thickness << " words=" << words(o.frame.words) << '\n';
    switch (o.type()) {
        case kLineObject:
            out << "  line from=" << r.left << ',' << r.top << " to=" << r.right << ',' << r.bottom
                << " thickness=" << o.line.thickness << " words=" << words(o.line.words) << '\n';
            break;
        case kTextObject: {
            const TextContent& t = o.text;
            const TextFormat& f = o.textFormat;
            out << "  text " << quoted(t.text) << " font=" << quoted(t.fontName) << " size=" << t.fontSize
                << " bold=" << t.bold << " italic=" << t.italic << " underline=" << t.underline
                << " format=" << f.fixedFrame << ',' << f.align << ',' << f.multiline << ',' << f.reverse << ','
                << f.fitFont << ',' << f.vertical << ',' << f.clip << '\n';
            break;
        }
        case kBarcodeObject: {
            const BarcodeSymbol& b = o.barcode;
            out << "  barcode type=" << quoted(b.typeName) << " number=" << o.barcodeLayout.typeNumber
                << " data=" << quoted(b.data) << " density=" << b.densityStep
                << " module=" << o.barcodeLayout.moduleIndex << " text=" << b.humanReadable
                << " check=" << b.checkCharacter << " height=" << b.heightInches << " ratio=" << b.ratio << '\n';
            break;
        }
        case kGraphicObject:
            out << "  graphic " << quoted(o.graphicPath) << " keep-aspect=" << o.keepAspect << '\n';
            break;
        default:
            break;
    }
}

}  // namespace

bool writeLabelFile(const std::filesystem::path& file, const YLabel& label, const std::wstring& description,
                    std::string& error) {
    std::ostringstream out;
    const LabelData& d = label.data;
    out << "label-file 1\n"
        << "label name=" << quoted(label.name) << " description=" << quoted(description) << '\n'
        << "data width=" << d.widthInches << " margin=" << d.marginInches << " length=" << d.lengthInches
        << " media=" << d.mediaType << " across=" << d.labelsAcross << " gap=" << d.columnGap
        << " down=" << d.labelsDown << " sequence=" << d.printSequence << " landscape=" << label.landscape
        << " unlimited=" << label.pageSizeUnlimited << " font=" << quoted(label.fontName) << " size=" << label.fontSize
        << '\n';
    for (const auto& o : label.objects) writeObject(out, *o);

    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    const std::filesystem::path temp = file.string() + ".tmp";
    {
        std::ofstream f(temp, std::ios::binary | std::ios::trunc);
        f << out.str();
        f.flush();
        if (!f) {
            error = "cannot write the label file " + file.string();
            std::filesystem::remove(temp, ec);
            return false;
        }
    }
    std::filesystem::rename(temp, file, ec);
    if (ec) {
        error = "cannot write the label file " + file.string() + ": " + ec.message();
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

}  // namespace printing
