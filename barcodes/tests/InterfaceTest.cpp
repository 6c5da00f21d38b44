// The exported interface as its caller sees it: handles, the settings record, errors, and the device
// context left as it was found.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

#include "barcodes/BarcodeOptions.h"
#include "barcodes/BarcodeValues.h"
#include "barcodes/BarcodeSettings.h"
#include "barcodes/YBarcodeInterface.h"
#include "platform/gdi/RecordingDeviceContext.h"

using barcodes::BarcodeSettings;

namespace {

// Most integer arguments carry a distinct, recognisable value, so the word table can tell which
// argument landed in which word of the record.
long Create(YBarcodeInterface& api, int symbology, const char16_t* face = u"DejaVu Sans", int resolutionX = 203,
            int resolutionY = 204) {
    return api.CreateBarCode(symbology, 2, 0, 0x123456, 3, 100, 2, face, -8, 1, 0, 30, 0, 14, 15, 16, 17, 18, 19, 20,
                             21, 22, 23, 24, 25, 26, resolutionX, resolutionY, 29, 30, 31, 32, 33, 34, 35);
}

// The calls return an unsigned long. Errors such as -4 and -1 are compared after casting back to a
// signed value.
long Signed(unsigned long result) {
    return static_cast<long>(result);
}

}  // namespace

TEST(Interface, CreateBarCodeStoresEveryArgumentInItsWord) {
    YBarcodeInterface api;
    const long handle = Create(api, 5);
    ASSERT_NE(handle, 0);
    // The handle is the address of the settings record, read here as 32-bit words. Words 1 to 7
    // take the first seven arguments, and the face fills words 8 to 23, which is 32 UTF-16 units.
    // From word 29 on, the order departs from the argument order in places, and words 53 to 56 and
    // 59 stay zero.
    const auto* words = reinterpret_cast<const std::int32_t*>(handle);
    // Word numbers (from 1) of the record's layout, with the argument each holds.
    const std::pair<int, std::int32_t> expected[] = {
        {1, 5},    {2, 2},   {3, 0},   {4, 0x123456}, {5, 3},   {6, 100}, {7, 2},   {24, -8}, {25, 1},
        {26, 0},   {27, 30}, {28, 0},  {29, 14},      {30, 18}, {31, 19}, {32, 1},  {33, 15}, {34, 16},
        {35, 17},  {36, 20}, {37, 21}, {38, 22},      {39, 23}, {40, 24}, {41, 25}, {42, 26}, {43, 203},
        {44, 204}, {45, 6},  {46, 26}, {47, 0},       {48, 29}, {49, 30}, {50, 31}, {51, 32}, {52, 33},
        {53, 0},   {54, 0},  {55, 0},  {56, 0},       {57, 34}, {58, 35}, {59, 0},
    };
    for (const auto& [word, value] : expected) EXPECT_EQ(words[word - 1], value) << "word " << word;
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(words + 7)), u"DejaVu Sans");
    api.DeleteBarCode(handle);
}

TEST(Interface, NamedOptionsFillTheRecordAsTheirPositionsDo) {
    // Every field a value of its own, so that two fields in each other's places show.
    barcodes::BarcodeOptions o;
    // Each int field gets 100, 101, ... in the listed order. The positional call passes the same
    // values in argument order, with the colour and face in their own places, so the two records
    // must match byte for byte.
    int next = 100;
    for (int* field : {&o.symbology,      &o.variant,         &o.orientation,     &o.moduleWidth,   &o.barHeight,
                       &o.textPlacement,  &o.fontSize,        &o.fontStyle,       &o.addOn,         &o.ratio,
                       &o.checkDigitMode, &o.encoderOption,   &o.rightMark,       &o.leftMark,      &o.pdfSecurity,
                       &o.rows,           &o.columns,         &o.pdfTruncated,    &o.pdfAspect,     &o.microPdfMode,
                       &o.microPdfAspect, &o.microPdfOption1, &o.microPdfOption2, &o.spareOption,   &o.resolutionX,
                       &o.resolutionY,    &o.mesaOption1,     &o.mesaOption2,     &o.stackedOption, &o.qrModel,
                       &o.qrLevel,        &o.spaceAdjust,     &o.barAdjust})
        *field = next++;
    o.colour = 0x123456;
    o.fontFace = u"Face";
    YBarcodeInterface api;
    const long named = barcodes::CreateBarCode(api, o);
    const long positional =
        api.CreateBarCode(100, 101, 102, 0x123456, 103, 104, 105, u"Face", 106, 107, 108, 109, 110, 111, 112, 113, 114,
                          115, 116, 117, 118, 119, 120, 121, 122, 123, 124, 125, 126, 127, 128, 129, 130, 131, 132);
    ASSERT_NE(named, 0);
    ASSERT_NE(positional, 0);
    EXPECT_EQ(std::memcmp(reinterpret_cast<const void*>(named), reinterpret_cast<const void*>(positional),
                          sizeof(BarcodeSettings)),
              0);
    api.DeleteBarCode(named);
    api.DeleteBarCode(positional);
}

TEST(Interface, FaceNamesAreCutTo31CharactersAndNullIsEmpty) {
    YBarcodeInterface api;
    // 40 characters are cut to 31, which leaves room for a terminating zero in the face field. A
    // null face gives an empty name, and DeleteBarCode is also called with handle 0.
    const std::u16string forty(40, u'F');
    const long longFace = Create(api, 5, forty.c_str());
    const long noFace = Create(api, 5, nullptr);
    EXPECT_EQ(std::u16string(reinterpret_cast<BarcodeSettings*>(longFace)->fontFace), std::u16string(31, u'F'));
    EXPECT_EQ(reinterpret_cast<BarcodeSettings*>(noFace)->fontFace[0], 0);
    api.DeleteBarCode(longFace);
    api.DeleteBarCode(noFace);
    api.DeleteBarCode(0);
}

TEST(Interface, MaxiCodeAlwaysRunsAt300DotsPerInch) {
    YBarcodeInterface api;
    // For id 27, both resolutions of 600 and 150 are replaced by 300 when the record is made.
    const long handle = Create(api, 27, u"", 600, 150);
    EXPECT_EQ(reinterpret_cast<BarcodeSettings*>(handle)->resolutionX, 300);
    EXPECT_EQ(reinterpret_cast<BarcodeSettings*>(handle)->resolutionY, 300);
    api.DeleteBarCode(handle);
}

TEST(Interface, NullContextOrHandleIsRefusedAndNothingIsDrawn) {
    YBarcodeInterface api;
    gdi::RecordingDeviceContext dc;
    const long handle = Create(api, 5);
    // Both calls answer -4 for a null context or a zero handle, before anything reaches the
    // device.
    EXPECT_EQ(Signed(api.GetBarCodeSize(nullptr, handle, u"ABC", nullptr)), -4);
    EXPECT_EQ(Signed(api.GetBarCodeSize(&dc, 0, u"ABC", nullptr)), -4);
    EXPECT_EQ(api.DrawBarCodeToHDC(&dc, 10, 10, 0, 0, u"ABC", nullptr), -4);
    EXPECT_EQ(api.DrawBarCodeToHDC(nullptr, 10, 10, 0, handle, u"ABC", nullptr), -4);
    EXPECT_TRUE(dc.calls().empty());
    api.DeleteBarCode(handle);
}

TEST(Interface, UnlistedSymbologiesAreRefused) {
    YBarcodeInterface api;
    gdi::RecordingDeviceContext dc;
    // Each of these ids gets -1 from both calls, and neither draws. Anchor 12 lies inside the
    // grid, so the -1 comes from the id alone.
    for (int id : {0, -3, 32, 42, 45, 52, 56, 67, 80, 87, 1000}) {
        const long handle = Create(api, id);
        EXPECT_EQ(Signed(api.GetBarCodeSize(&dc, handle, u"123", u"")), -1) << id;
        EXPECT_EQ(api.DrawBarCodeToHDC(&dc, 100, 100, 12, handle, u"123", u""), -1) << id;
        api.DeleteBarCode(handle);
    }
    EXPECT_TRUE(dc.calls().empty());
}

TEST(Interface, AnAnchorOutsideTheGridWinsOverOtherErrors) {
    YBarcodeInterface api;
    gdi::RecordingDeviceContext dc;
    const long handle = Create(api, 32);
    // Id 32 is unlisted and would give -1, yet anchors outside 0..24 give -17. The anchor check
    // therefore comes before the id check.
    for (int anchor : {-1, 25, 1000}) EXPECT_EQ(api.DrawBarCodeToHDC(&dc, 0, 0, anchor, handle, u"x", u""), -17);
    EXPECT_TRUE(dc.calls().empty());
    api.DeleteBarCode(handle);
}

TEST(Interface, CallsLeaveTheContextAndTheRecordAsTheyFoundThem) {
    YBarcodeInterface api;
    gdi::RecordingDeviceContext dc;
    gdi::SetTextAlign(&dc, gdi::TA_RIGHT);
    gdi::SetTextColor(&dc, gdi::RGB(1, 2, 3));
    const gdi::DcSnapshot before = dc.snapshot();
    // The sizes are extreme and id 87 is one of the unlisted ids above. The call results are not
    // checked; only the record copied beforehand and the context snapshot must stay unchanged.
    barcodes::BarcodeOptions o;
    o.symbology = 87;
    o.moduleWidth = 40000;
    o.barHeight = 50000;
    o.textPlacement = barcodes::kTextBelowCentre;
    o.fontFace = u"";
    o.fontSize = 33000;
    const long handle = barcodes::CreateBarCode(api, o);
    BarcodeSettings copy = *reinterpret_cast<BarcodeSettings*>(handle);
    api.GetBarCodeSize(&dc, handle, u"123", nullptr);
    api.DrawBarCodeToHDC(&dc, 0, 0, 0, handle, u"123", nullptr);
    EXPECT_EQ(std::memcmp(&copy, reinterpret_cast<BarcodeSettings*>(handle), sizeof copy), 0);
    EXPECT_TRUE(dc.changesSince(before).empty());
    api.DeleteBarCode(handle);
}

TEST(Interface, CharacterSetsBySymbology) {
    struct Case {
        const char16_t* text;
        int symbology, upcase, valid;
    };
    // 1 means valid. With the upcase flag on, lower case passes for id 5 but not for id 9. Id 8
    // takes space through tilde but not 0x1F or 0x7F. Id 30 takes 0x01 to 0x7F but not 0x80, and
    // an empty text is valid.
    const Case cases[] = {
        {u"abc", 5, 1, 1},  {u"abc", 5, 0, 0},        {u"ABC-. $/+%09", 15, 0, 1}, {u"*", 5, 1, 0},
        {u"12A4", 1, 0, 0}, {u"0123456789", 7, 1, 1}, {u"123", 18, 0, 1},          {u"A12B", 9, 0, 1},
        {u"a1", 9, 0, 0},   {u"a1", 9, 1, 0},         {u"-$:/.+", 9, 0, 1},        {u" ~", 8, 0, 1},
        {u"\x1F", 8, 0, 0}, {u"\x7F", 8, 0, 0},       {u"\x01\x7F", 30, 0, 1},     {u"\x80", 30, 0, 0},
        {u"", 1, 0, 1},     {u"\u0131", 5, 1, 0},     {u"abc", 14, 0, 1},
    };
    YBarcodeInterface api;
    for (const Case& c : cases)
        EXPECT_EQ(api.AreTheseCharactersValid(c.text, c.symbology, c.upcase), c.valid)
            << "symbology " << c.symbology << " upcase " << c.upcase;
}

// A handle is not tied to the instance that made it: copies, assigned instances and the original
// measure the same record, and another instance may delete it.
TEST(Interface, AnyInstanceServesAnyHandle) {
    YBarcodeInterface one;
    const long handle = Create(one, 5);
    YBarcodeInterface two(one), three;
    three = two;
    gdi::RecordingDeviceContext dc;
    EXPECT_EQ(Signed(three.GetBarCodeSize(&dc, handle, u"", nullptr)),
              Signed(one.GetBarCodeSize(&dc, handle, u"", nullptr)));
    two.DeleteBarCode(handle);
}
