#pragma once
// Helpers of the two-dimensional symbol tests: a record that deletes itself, and a symbol drawn through
// the exported interface in each of the four orientations and read back by a decoder.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "barcodes/BarcodeSettings.h"
#include "barcodes/YBarcodeInterface.h"
#include "barcodes/tests/oracle/Decoders.h"
#include "barcodes/tests/oracle/SymbolImage.h"
#include "platform/gdi/RecordingDeviceContext.h"

namespace barcodes::testing {

// Bytes as the library takes them: one UTF-16 unit a byte.
inline std::u16string Latin1Units(const std::string& bytes) {
    std::u16string units;
    for (unsigned char b : bytes) units += static_cast<char16_t>(b);
    return units;
}

// A record made by CreateBarCode (in the constructor of a test's own kind), deleted at the end.
struct RecordHandle {
    RecordHandle() = default;
    RecordHandle(const RecordHandle&) = delete;
    RecordHandle& operator=(const RecordHandle&) = delete;
    ~RecordHandle() { api.DeleteBarCode(value); }
    BarcodeSettings& record() { return *reinterpret_cast<BarcodeSettings*>(value); }
    // GetBarCodeSize as a signed value.
    long Size(const std::u16string& data) {
        gdi::RecordingDeviceContext dc;
        return static_cast<long>(api.GetBarCodeSize(&dc, value, data.c_str(), nullptr));
    }
    // Measuring gives a size (expected 0) or the error, and drawing the same result, with nothing drawn
    // on an error.
    void ExpectResult(const std::u16string& data, long expected) {
        const long size = Size(data);
        if (expected == 0) {
            EXPECT_GT(size, 0);
        } else {
            EXPECT_EQ(size, expected);
        }
        gdi::RecordingDeviceContext dc;
        EXPECT_EQ(api.DrawBarCodeToHDC(&dc, 100, 100, 0, value, data.c_str(), nullptr), expected);
        EXPECT_EQ(dc.calls().empty(), expected != 0);
    }
    YBarcodeInterface api;
    long value = 0;
};

// zbar is asked as well when `withZbar` is set.
inline void ExpectReadInEveryOrientation(SymbolOptions options, const std::u16string& data, Family family,
                                         const std::string& decoded, bool withZbar = false) {
    for (int orientation = 0; orientation < 4; ++orientation) {
        SCOPED_TRACE(decoded.substr(0, 40) + " orientation " + std::to_string(orientation));
        options.orientation = orientation;
        const DrawnSymbol drawn = DrawSymbol(options, data);
        ASSERT_EQ(drawn.error, 0);
        EXPECT_EQ(DecodeWithZxing(drawn.image, family), std::optional<std::string>(decoded));
        if (withZbar) {
            EXPECT_EQ(DecodeWithZbar(drawn.image, family), std::optional<std::string>(decoded));
        }
    }
}

}  // namespace barcodes::testing
