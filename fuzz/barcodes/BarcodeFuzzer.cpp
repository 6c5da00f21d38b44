// Drives CreateBarCode, GetBarCodeSize and DrawBarCodeToHDC with settings and data from the input, for
// every symbology the library encodes (and ids it refuses). The recording context takes every call;
// a small raster page takes those whose text stays of a printable size. Nothing may crash or hang, and
// every call must leave the context as it found it.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "barcodes/BarcodeOptions.h"
#include "barcodes/BarcodeSettings.h"
#include "barcodes/BarcodeValues.h"
#include "barcodes/DataFault.h"
#include "barcodes/SymbologyId.h"
#include "barcodes/YBarcodeInterface.h"
#include "barcodes/aztec/Aztec.h"
#include "barcodes/aztec/AztecMesa.h"
#include "barcodes/maxicode/MaxiCode.h"
#include "platform/gdi/CairoDeviceContext.h"
#include "platform/gdi/RecordingDeviceContext.h"

namespace {

class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    int Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    int Range(int low, int high) { return low + Byte() % (high - low + 1); }
    int Word() { return static_cast<std::int16_t>(Byte() | (Byte() << 8)); }
    // The rest as UTF-16 units, split at the first zero unit into data and text.
    void Texts(std::u16string& data, std::u16string& text) {
        std::u16string* target = &data;
        while (pos_ + 1 < size_) {
            const char16_t unit = static_cast<char16_t>(data_[pos_] | (data_[pos_ + 1] << 8));
            pos_ += 2;
            if (unit == 0 && target == &data)
                target = &text;
            else if (unit != 0)
                *target += unit;
        }
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

constexpr int kSymbologies[] = {5,  6,  7,  8,  9,  11, 12, 13, 14, 15, 19, 20, 21, 60, 62, 65, 86, 1,  10,
                                16, 27, 30, 32, 54, 87, 0,  -1, 2,  3,  4,  17, 18, 55, 57, 58, 59, 63, 64,
                                81, 82, 85, 29, 61, 84, 28, 83, 44, 53, 31, 22, 23, 24, 25, 26, 43, 66};

// GS1 DataBar and composite variant letters (BarcodeValues.h names one of each pair; the other is its
// alias), and one that names no kind.
constexpr char kDataBarVariants[] = ".E'F/G(H0I)J8K*L3O4P1M2N!C\"D#$%&Z";

void Check(const gdi::DeviceContext& dc, const gdi::DcSnapshot& before) {
    if (!dc.changesSince(before).empty()) std::abort();
}

}  // namespace

// Fontconfig keeps its configuration and default patterns for the life of the process.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    Input in(bytes, size);
    barcodes::BarcodeOptions o;
    o.symbology = kSymbologies[in.Byte() % std::size(kSymbologies)];
    o.orientation = in.Range(barcodes::kOrientation0 - 1, barcodes::kLastOrientation + 1);
    o.moduleWidth = in.Range(-1, 12);
    o.barHeight = in.Range(-2, 300);
    o.textPlacement = in.Range(barcodes::kTextNone - 1, barcodes::kLastTextPlacement + 1);
    o.fontFace = u"DejaVu Sans";
    o.fontSize = in.Range(-30, 80);
    o.fontStyle = in.Range(barcodes::kFontRegular - 1, barcodes::kLastFontStyle + 1);
    o.addOn = in.Range(barcodes::kNoAddOn, barcodes::kLastAddOn + 1);
    o.ratio = in.Byte() < 200 ? in.Range(0, 30) : in.Word();
    o.checkDigitMode = in.Range(barcodes::kCheckDigitNone - 1, barcodes::kLastCheckDigitMode + 1);
    o.spaceAdjust = in.Range(-4, 4);
    o.barAdjust = in.Range(-4, 4);
    o.variant = in.Range(-2, 30);
    const int anchor = in.Range(-1, barcodes::kAnchorPoints);
    const int x = in.Word(), y = in.Word();
    // Two-dimensional symbols: sizes, security and modes a little beyond their ranges.
    o.rows = in.Byte() < 128 ? 0 : in.Range(-1, 145);
    o.columns = in.Byte() < 128 ? 0 : in.Range(-1, 145);
    o.pdfSecurity = in.Range(barcodes::kPdfSecurityMin - 1, barcodes::kPdfSecurityMax + 1);
    o.pdfTruncated = in.Range(0, 1);
    o.pdfAspect = in.Range(barcodes::kAspectMin - 2, barcodes::kAspectMax + 1);
    o.microPdfMode = in.Range(barcodes::kMicroPdfModeMin - 1, barcodes::kMicroPdfModeMax + 1);
    o.microPdfAspect = in.Range(barcodes::kAspectMin - 2, barcodes::kAspectMax + 1);
    o.microPdfOption1 = in.Word();
    o.microPdfOption2 = in.Range(-1, 2);
    o.encoderOption = in.Range(0, 1);
    o.qrModel = in.Range(barcodes::kQrModel1 - 1, barcodes::kLastQrModel + 1);
    o.qrLevel = in.Range(barcodes::kQrLevelQ - 1, barcodes::kLastQrLevel + 1);
    const int dataMatrixFormat = in.Range(0, 15), dataMatrixParameter = in.Range(0, 16),
              dataMatrixEcc = in.Range(-1, 27);
    o.resolutionX = o.resolutionY = in.Byte() < 240 ? 300 : in.Range(-1, 1200);
    std::u16string data, text;
    in.Texts(data, text);
    const bool dataBar = barcodes::CanonicalSymbology(o.symbology) == barcodes::kGs1DataBar;
    if (dataBar) o.variant = kDataBarVariants[(o.variant + 2) % (std::size(kDataBarVariants) - 1)];

    YBarcodeInterface api;
    const long handle = barcodes::CreateBarCode(api, o);
    if (handle != 0) {
        auto* record = reinterpret_cast<barcodes::BarcodeSettings*>(handle);
        record->dataMatrixFormat = dataMatrixFormat;
        record->dataMatrixParameter = dataMatrixParameter;
        record->dataMatrixEcc = dataMatrixEcc;
        if (dataBar) record->stackedOption = o.microPdfMode;  // segments per row, a little beyond 4..22
    }
    gdi::RecordingDeviceContext recording;
    const gdi::DcSnapshot before = recording.snapshot();
    const long measured = static_cast<long>(api.GetBarCodeSize(&recording, handle, data.c_str(), text.c_str()));
    api.DrawBarCodeToHDC(&recording, x, y, anchor, handle, data.c_str(), text.c_str());
    Check(recording, before);

    if (const barcodes::SymbolExtent e = barcodes::UnpackSymbolSize(measured);
        measured > 0 && e.width < 4000 && e.height < 2000) {
        gdi::CairoDeviceContext page(400, 300, 300, 300);
        const gdi::DcSnapshot pageBefore = page.snapshot();
        api.DrawBarCodeToHDC(&page, x % 400, y % 300, anchor, handle, data.c_str(), text.c_str());
        Check(page, pageBefore);
    }
    api.AreTheseCharactersValid(data, o.symbology, o.fontStyle);
    // what a caller tells its user of refused data
    if (measured < 0) barcodes::FindDataFault(o.symbology, o.variant, data, o.addOn);

    // The matrix symbologies' own entries, with buffers of exactly the size they promise to stay within.
    if (o.symbology == barcodes::kMaxiCode || o.symbology == barcodes::kAztec || o.symbology == barcodes::kAztecMesa) {
        static unsigned char matrix[151 * 151];
        int symbolRows = 0, symbolColumns = 0;
        if (Aztec(data.c_str(), matrix, 300, 300, &symbolRows, &symbolColumns, o.addOn & 1) == 0 &&
            (symbolRows < 15 || symbolRows > 151 || 2 * symbolRows * ((symbolColumns + 7) / 8) > 2 * 151 * 19))
            std::abort();
        const std::size_t bar = data.find(u'|');
        const std::u16string linear = data.substr(0, bar),
                             twoD = bar == std::u16string::npos ? u"" : data.substr(bar + 1);
        static constexpr int kMesaSubtypes[] = {3, 5, 7, 8, 12, 32, 0};
        const int mesa =
            AztecMesa(twoD.c_str(), linear.c_str(), matrix, 0, 0, &symbolRows, &symbolColumns, o.checkDigitMode & 3,
                      o.spaceAdjust & 3, kMesaSubtypes[(o.variant + 2) % 7], o.addOn & 2);
        if ((mesa == 0 || mesa == 3) && 2 * symbolRows * ((symbolColumns + 7) / 8) > 151 * 151) std::abort();
        MaxiCode(data.c_str(), matrix);
    }
    api.DeleteBarCode(handle);
    return 0;
}
