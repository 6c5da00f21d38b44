// Runs the barcode-render command-line tool as a child process through a shell and checks three
// things: its exit status, its text on standard error and standard output, and the PNG page it
// writes. Render captures the status and the merged output, and the fixture gives every test a
// scratch directory named after the process. ReadPage turns a written PNG into one grey byte per
// pixel, which zxing-cpp decodes so the text can be compared with what was asked for. The tests
// expect status 2 for a command line or data the tool rejects, 1 for a symbol the barcode library
// refuses, and 0 with a file written otherwise. ZX_USE_UTF8 is defined before the ZXing include so
// that result text comes back as a UTF-8 std::string, which the comparisons with UTF-8 literals
// rely on.
#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>
#include <cairo.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "barcodes/SymbologyId.h"
#include "barcodes/tests/SymbologySamples.h"
#include "platform/text/Conversions.h"

namespace fs = std::filesystem;

namespace {

// Result of one run of the tool; the defaults stand when the pipe cannot be opened.
struct ToolRun {
    // Stays -1 when the child did not exit normally, so a crash never matches an expected 0, 1 or
    // 2.
    int status = -1;
    std::string output;  // stdout and stderr
};

// PRINTER_BINARY_DIR must be defined as a macro when this file is compiled; the tool is looked up
// in its bin subdirectory.
const std::string kTool = std::string(PRINTER_BINARY_DIR) + "/bin/barcode-render";

// Runs the tool through popen, which starts a shell, so arguments are parsed by the shell and
// callers must quote anything with spaces, quotes or shell characters.
ToolRun Render(const std::string& arguments) {
    ToolRun run;
    // Redirecting stderr into stdout lets one pipe carry both, so a test can search the error
    // message and the normal output in one string.
    const std::string command = kTool + " " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    // On popen failure the run keeps status -1 and empty output, which every test treats as a
    // failure.
    if (pipe == nullptr) return run;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) run.output += buffer;
    const int raw = pclose(pipe);
    // WEXITSTATUS is read only when WIFEXITED holds, because after a signal it carries no exit
    // code.
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return run;
}

// Fixture that needs the tool to exist and gives each test a temporary directory that is removed
// again in TearDown.
class BarcodeRender : public ::testing::Test {
protected:
    void SetUp() override {
        // ASSERT in SetUp stops the test before it runs, so a missing binary gives one clear
        // failure and not a string of confusing ones.
        ASSERT_TRUE(fs::exists(kTool)) << kTool;
        // The process id in the name keeps test processes running at the same time from writing
        // into the same directory.
        dir_ = fs::temp_directory_path() / ("barcode-render-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    // Builds a path inside the scratch directory; the same name is reused across loop turns, so
    // tests remove the file first where a stale one could hide a failure.
    std::string Out(const char* name) const { return (dir_ / name).string(); }

    fs::path dir_;
};

}  // namespace

// Each bad command line must end with exit 2 and output of exactly two lines: the reason, and a
// pointer to --help instead of the whole option list.
TEST_F(BarcodeRender, BadCommandLinesExitWith2AndSayWhy) {
    const std::pair<std::string, std::string> cases[] = {
        {"--data 1 -o x.png", "required"},
        {"--symbology 8 --data", "needs a value"},
        {"--symbology 8 --data 1 --orientation 4 -o x.png", "bad value for --orientation"},
        {"--symbology 8 --data 1 --human-readable left -o x.png", "bad value for --human-readable"},
        {"--symbology 8 --data 1 --colour red -o x.png", "unknown option"},
    };
    for (const auto& [arguments, message] : cases) {
        const ToolRun run = Render(arguments);
        EXPECT_EQ(run.status, 2) << arguments;
        EXPECT_NE(run.output.find(message), std::string::npos) << run.output;
        // Why, and where the options are told: not the whole list of them.
        EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 2) << run.output;
        // The newline at the start of the expected tail checks that the hint stands on its own
        // second line, right after the reason.
        EXPECT_TRUE(run.output.ends_with("\nbarcode-render: try --help for the list of options\n")) << run.output;
    }
}

// Symbology 32 is one the library refuses; the tool reports the library's code -1, exits with 1
// and leaves no file behind.
TEST_F(BarcodeRender, ASymbolTheLibraryRefusesWritesNoFile) {
    const std::string out = Out("refused.png");
    // The output path is absolute in the scratch directory, so fs::exists below checks the same
    // file the tool would have written.
    const ToolRun run = Render("--symbology 32 --data 123 -o " + out);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("error -1"), std::string::npos) << run.output;
    EXPECT_FALSE(fs::exists(out));
}

// Renders a Code 128 at a module width of 3 in each of the four orientations, then checks the
// margins are blank, the page shape follows the orientation, and zxing-cpp reads the data back.
TEST_F(BarcodeRender, DrawsTheSymbolInsideAWhiteQuietZoneAndItDecodes) {
    for (const char* orientation : {"0", "1", "2", "3"}) {
        const std::string out = Out("code128.png");
        // The same output name is used for every orientation; a failed write is caught by the
        // status check before the old file is read.
        const ToolRun run = Render(std::string("--symbology 8 --data Tool-128 --module-width 3 --orientation ") +
                                   orientation + " -o " + out);
        ASSERT_EQ(run.status, 0) << run.output;
        cairo_surface_t* png = cairo_image_surface_create_from_png(out.c_str());
        ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
        const int w = cairo_image_surface_get_width(png), h = cairo_image_surface_get_height(png);
        const int stride = cairo_image_surface_get_stride(png);
        const unsigned char* data = cairo_image_surface_get_data(png);
        std::vector<std::uint8_t> grey(static_cast<std::size_t>(w) * h);
        int ink = 0, inkInQuietZone = 0;
        // For example, on a 400-pixel-wide page the quiet band covers x 0 to 29 and x 370 to 399,
        // and the same on the vertical edges.
        const int quiet = 30;  // ten modules of 3 dots
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Each pixel is read as a 32-bit word and only its low byte is kept, which in
                // cairo's 32-bit formats is the blue channel; on a black and white page that
                // serves as grey.
                const std::uint32_t p = reinterpret_cast<const std::uint32_t*>(data + y * stride)[x];
                grey[static_cast<std::size_t>(y) * w + x] = static_cast<std::uint8_t>(p & 0xFF);
                const bool dark = (p & 0xFF) < 128;
                ink += dark;
                // A dark pixel counts against the quiet zone if it lies within 30 pixels of any of
                // the four edges.
                inkInQuietZone += dark && (x < quiet || y < quiet || x >= w - quiet || y >= h - quiet);
            }
        EXPECT_GT(ink, 1000);
        EXPECT_EQ(inkInQuietZone, 0) << orientation;
        // Orientations 0 and 2 must give a page wider than tall, and 1 and 3 a page taller than
        // wide, so the page rotates with the symbol and not only the bars.
        EXPECT_EQ(w > h, orientation[0] == '0' || orientation[0] == '2') << "the page turns with the symbol";
        ZXing::DecodeHints hints;
        hints.setFormats(ZXing::BarcodeFormat::Code128);
        // The hint limits the search to Code 128, so a match cannot come from a different
        // symbology being found on the page.
        const ZXing::Result result = ZXing::ReadBarcode({grey.data(), w, h, ZXing::ImageFormat::Lum}, hints);
        EXPECT_EQ(result.text(), "Tool-128") << orientation;
        cairo_surface_destroy(png);
    }
}

namespace {

// The grey pixels of a written page; empty when it cannot be read.
struct Page {
    int width = 0, height = 0;
    std::vector<std::uint8_t> grey;
};

// Loads a PNG into a Page, one byte per pixel taken from the low byte of each 32-bit pixel; if
// cairo reports an error the Page stays 0 by 0 with no pixels, which callers detect through width.
Page ReadPage(const std::string& path) {
    Page page;
    cairo_surface_t* png = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(png) == CAIRO_STATUS_SUCCESS) {
        page.width = cairo_image_surface_get_width(png);
        page.height = cairo_image_surface_get_height(png);
        const int stride = cairo_image_surface_get_stride(png);
        const unsigned char* data = cairo_image_surface_get_data(png);
        page.grey.resize(static_cast<std::size_t>(page.width) * page.height);
        for (int y = 0; y < page.height; ++y)
            for (int x = 0; x < page.width; ++x)
                page.grey[static_cast<std::size_t>(y) * page.width + x] =
                    static_cast<std::uint8_t>(reinterpret_cast<const std::uint32_t*>(data + y * stride)[x] & 0xFF);
    }
    // Called on both paths, because cairo returns an error surface, not null, when loading fails,
    // and that surface is released too.
    cairo_surface_destroy(png);
    return page;
}

// Wraps a string in single quotes for the shell, writing each quote inside it as quote, backslash
// quote, quote; for example it's becomes 'it'\''s'. Bytes are passed unchanged, so non-ASCII data
// reaches the tool as given.
std::string QuoteForShell(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// What zxing-cpp reads from a page of the symbology, where it reads that symbology at all.
struct Reading {
    ZXing::BarcodeFormat format;
    std::string text;
};
// Keyed on the canonical symbology, so an id and its aliases expect the same reading; nullopt
// means the page is only checked for being written and readable, not decoded.
std::optional<Reading> ExpectedReading(int id) {
    using F = ZXing::BarcodeFormat;
    switch (barcodes::CanonicalSymbology(id)) {
        case 1:
        case 58:
            return Reading{F::UPCA, "012345678905"};
        case 2:
            return Reading{F::UPCE, "01234565"};
        case 3:
        case 59:
            return Reading{F::EAN13, "4006381333931"};
        case 4:
        case 55:
        case 57:
            return Reading{F::EAN8, "96385074"};
        case 5:
            return Reading{F::Code39, "CODE 39"};
        case 6:
            return Reading{F::Code39, "Full ascii!"};
        case 7:
            return Reading{F::ITF, "123456"};
        case 8:
        case 19:
            return Reading{F::Code128, "CODE 128"};
        case 9:
            return Reading{F::Codabar, "123"};  // zxing-cpp leaves out the start and stop characters
        case 12:
            return Reading{F::Code93, "CODE 93"};
        case 13:
            return Reading{F::Code93, "lower case 93"};
        case 14:
            return Reading{F::Code128, "0112345678901231"};
        case 15:
            return Reading{F::Code39, "+CODE 39P"};  // HIBC's check character
        case 16:
            return Reading{F::PDF417, "PDF417 symbol"};
        case 17:
            return Reading{F::UPCE, "01234565"};
        case 18:
            return Reading{F::UPCE, "11234562"};
        case 20:
            return Reading{F::Code128, "code b"};
        case 21:
            return Reading{F::Code128, "123456"};
        case 28:
            return Reading{F::DataMatrix, "Data Matrix"};
        case 30:
            return Reading{F::Aztec, "Aztec Code"};
        case 54:
            return Reading{F::QRCode, "QR Code"};
        case 60:
            return Reading{F::Code128, "0112345678901231"};  // with the GTIN's check digit
        case 62:
            return Reading{F::ITF, "12345678901231"};
        case 63:
            return Reading{F::UPCA, "509618086548"};
        case 64:
            return Reading{F::EAN13, "4006381333931"};
        case 85:
            return Reading{F::EAN13, "9780306406157"};
        case 86:
            return Reading{F::Code128, "A9999991234"};
        default:
            return std::nullopt;
    }
}

}  // namespace

// Every listed id from 1 to 100 is rendered with its sample data and otherwise default options in
// all four orientations, and decoded where ExpectedReading gives a format.
TEST_F(BarcodeRender, EveryListedSymbologyIsDrawnWithDefaultsInEveryOrientation) {
    for (int id = 1; id <= 100; ++id) {
        // Ids not listed are skipped; the ids the library answers as unsupported are skipped
        // further down at run time.
        if (!barcodes::IsListedSymbology(id)) continue;
        const barcodes::testing::SymbologySample sample = barcodes::testing::SampleFor(id);
        // A listed id with no sample data fails here, so adding a symbology without a sample
        // cannot pass unnoticed.
        ASSERT_FALSE(sample.data.empty()) << "no sample data for id " << id;
        for (int orientation = 0; orientation < 4; ++orientation) {
            SCOPED_TRACE("id " + std::to_string(id) + " orientation " + std::to_string(orientation));
            const std::string out = Out("symbol.png");
            // The file is removed before each run, so a page left by an earlier id or orientation
            // cannot pass ReadPage after a failed render.
            fs::remove(out);
            const ToolRun run = Render("--symbology " + std::to_string(id) + " --data " +
                                       QuoteForShell(platform::text::toUtf8(sample.data)) + " --orientation " +
                                       std::to_string(orientation) + " -o " + out);
            // Library error -1 with exit 1 is taken as "unsupported"; the break skips the
            // remaining orientations of that id, since they would give the same answer.
            if (run.status == 1 && run.output.find("error -1:") != std::string::npos) {
                std::cout << "[   NOTE   ] id " << id << " answers \"unsupported\" today: not checked\n";
                break;
            }
            ASSERT_EQ(run.status, 0) << run.output;
            const Page page = ReadPage(out);
            ASSERT_GT(page.width, 0);
            const std::optional<Reading> expected = ExpectedReading(id);
            // Without an expected reading only the render and the PNG load are checked.
            if (!expected) continue;
            ZXing::DecodeHints hints;
            hints.setFormats(expected->format);
            // Extended mode only for id 6, whose expected text "Full ascii!" holds lower case and
            // punctuation that plain Code 39 cannot carry.
            hints.setTryCode39ExtendedMode(id == 6);
            const ZXing::Result result =
                ZXing::ReadBarcode({page.grey.data(), page.width, page.height, ZXing::ImageFormat::Lum}, hints);
            EXPECT_EQ(result.text(), expected->text);
        }
    }
}

// The DataBar kinds need only their variant letter: the Expanded kinds' segments per row default too.
TEST_F(BarcodeRender, EveryDataBarKindIsDrawnWithTheDefaultsOfItsVariant) {
    const struct {
        const char* variant;
        const char* data;
        const char* zxingReads;  // the element string zxing-cpp gives, where it reads the kind
    } kinds[] = {
        {"E", "12345", "00000000123457"},
        {"G", "12345", "00000000123457"},
        {"I", "12345", nullptr},
        {"K", "12345", nullptr},
        {"O", "12345", nullptr},
        {"M", "0198898765432106320201234515991231", "(01)98898765432106(3202)012345(15)991231"},
        {"N", "0198898765432106320201234515991231|10ABC", "(01)98898765432106(3202)012345(15)991231"},
    };
    // Each kind goes through symbology 43 with only --variant and --module-width set; the Expanded
    // rows check that segments per row take their default.
    for (const auto& k : kinds) {
        SCOPED_TRACE(std::string("variant ") + k.variant);
        const std::string out = Out("databar.png");
        fs::remove(out);
        // The data goes in single quotes because the N row holds a vertical bar, which the shell
        // would otherwise take as a pipe.
        const ToolRun run = Render(std::string("--symbology 43 --variant ") + k.variant + " --module-width 3 --data '" +
                                   k.data + "' -o " + out);
        ASSERT_EQ(run.status, 0) << run.output;
        const Page page = ReadPage(out);
        ASSERT_GT(page.width, 0);
        // Kinds with no zxingReads are only checked for being rendered and loaded.
        if (k.zxingReads == nullptr) continue;
        ZXing::DecodeHints hints;
        // Both DataBar formats are allowed, so one hint serves the plain and the Expanded rows
        // alike.
        hints.setFormats(ZXing::BarcodeFormat::DataBar | ZXing::BarcodeFormat::DataBarExpanded);
        const ZXing::Result result =
            ZXing::ReadBarcode({page.grey.data(), page.width, page.height, ZXing::ImageFormat::Lum}, hints);
        EXPECT_EQ(result.text(), k.zxingReads);
    }
}

// --list must name every listed id as the id, two spaces and its name; --help must mention each
// flag in the array.
TEST_F(BarcodeRender, ListsEveryIdAndHelpNamesEveryFlag) {
    const ToolRun list = Render("--list");
    EXPECT_EQ(list.status, 0);
    for (int id = 1; id <= 100; ++id) {
        if (!barcodes::IsListedSymbology(id)) continue;
        EXPECT_NE(list.output.find(std::to_string(id) + "  " + barcodes::SymbologyName(id)), std::string::npos) << id;
    }
    const ToolRun help = Render("--help");
    EXPECT_EQ(help.status, 0);
    for (const char* flag : {"--variant", "--qr-model", "--qr-level", "--security", "--rows", "--columns",
                             "--check-digit", "--ratio", "--add-on", "--text-placement", "--font", "--height",
                             "--module-width", "--anchor", "--micropdf-mode", "--mesa-option1", "--encoder-option"})
        EXPECT_NE(help.output.find(flag), std::string::npos) << flag;
}

// Data or options the library rejects must give exit 1, the library's error number with a message
// saying what is wrong and where, and no output file.
TEST_F(BarcodeRender, ASymbolThatCannotBeMadeSaysWhyAndWritesNoFile) {
    // The literal with the control bytes is split before "10B" because 1, 0 and B are hex digits:
    // joined, the \x escape would swallow them.
    const std::pair<std::string, std::string> cases[] = {
        {"--symbology 54 --data ''", "error -16: the data is empty"},
        {"--symbology 28 --data ABCDEFGHIJ --rows 10 --columns 10", "error -44:"},
        // data at fault: what to change, and where
        {"--symbology 14 --data 01123456789012311", "error -64: AI 01 at 0: 15 digits, it takes 14"},
        {"--symbology 14 --data '(01)09501101530003(17)251332'", "error -67: AI 17 at 18: 251332 is not a date"},
        {"--symbology 14 --data HELLO", "error -66: at 0: \"HELLO\" does not begin with an AI"},
        // a control of the data (FNC1 here) is quoted escaped
        {"--symbology 14 --data '10A\xc2\x81\xc2\x81"
         "10B'",
         "error -66: at 4: \"\\x81\" does not begin with an AI"},
        {"--symbology 14 --data 4101234567890127", "error -65: AI 410 at 0: check digit 7, it takes 8"},
        {"--symbology 43 --variant M --data '0120012345678909#10A B'", "error -63: AI 10 at 17: \" \" at 20 is not"},
        {"--symbology 43 --variant N --data '0198898765432106|0209501101530003'",
         "error -68: AI 02 at 17: may not be given with AI 01 (at 0)"},
        {"--symbology 63 --data 03600029145HELLO", "error -66: at 11:"},
        {"--symbology 3 --data 40063813A3393", "error -9: EAN-13 takes digits only: \"A\" at 8"},
        {"--symbology 5 --data 'AB*C'",
         "error -9: Code 39 takes digits, letters and - . space $ / + % only: \"*\" at 2"},
    };
    for (const auto& [arguments, message] : cases) {
        const std::string out = Out("refused.png");
        // The -o path is added here, so each case only gives the symbol and data options.
        const ToolRun run = Render(arguments + " -o " + out);
        EXPECT_EQ(run.status, 1) << arguments;
        EXPECT_NE(run.output.find(message), std::string::npos) << run.output;
        // A refusal must not leave a partial or empty PNG in place.
        EXPECT_FALSE(fs::exists(out)) << arguments;
    }
}

// For a linear, a stacked and a matrix symbology in each orientation, anchor 18 must give the same
// page size and pixels as the default anchor, so no anchor moves any part of the symbol off the
// page.
TEST_F(BarcodeRender, AnyAnchorPutsTheWholeSymbolOnThePage) {
    for (const char* symbology : {"8", "16", "54"})
        for (const char* orientation : {"0", "1", "2", "3"}) {
            SCOPED_TRACE(std::string(symbology) + " orientation " + orientation);
            const std::string common =
                std::string("--symbology ") + symbology + " --data Anchor --orientation " + orientation;
            ASSERT_EQ(Render(common + " -o " + Out("a0.png")).status, 0);
            ASSERT_EQ(Render(common + " --anchor 18 -o " + Out("a18.png")).status, 0);
            const Page zero = ReadPage(Out("a0.png")), anchored = ReadPage(Out("a18.png"));
            EXPECT_EQ(anchored.width, zero.width);
            // Comparing the whole grey buffer also covers height, as equal widths and equal pixel
            // counts leave no other height.
            EXPECT_EQ(anchored.grey, zero.grey);
        }
}

namespace {

// The tool's standard output alone, as bytes, and its exit status.
ToolRun RenderToStandardOutput(const std::string& arguments) {
    ToolRun run;
    // Stderr goes to /dev/null, so the captured bytes are the tool's standard output alone and a
    // message cannot corrupt the PNG.
    FILE* pipe = popen((kTool + " " + arguments + " 2>/dev/null").c_str(), "r");
    if (pipe == nullptr) return run;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, n);
    const int raw = pclose(pipe);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return run;
}

// Writes bytes in binary mode; returns false if the file cannot be opened, not every byte is
// written, or closing fails.
bool WriteFile(const std::string& path, const std::string& bytes) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose runs first, so the file is closed even when the write came up short.
    return std::fclose(file) == 0 && written;
}

// Decodes the page restricted to one format; an unread page gives an empty string.
std::string ReadText(const Page& page, ZXing::BarcodeFormat format) {
    ZXing::DecodeHints hints;
    hints.setFormats(format);
    // Extended mode is always on, so the Code 39 row with a control byte reads back as "ab\x01"
    // and not as its plain-Code 39 escape sequence.
    hints.setTryCode39ExtendedMode(true);
    return ZXing::ReadBarcode({page.grey.data(), page.width, page.height, ZXing::ImageFormat::Lum}, hints).text();
}

}  // namespace

// Data is carried as given or refused: UTF-8 from the command line, bytes from a file or standard input,
// and bytes that are not UTF-8 in --data refused with the offset of the first of them.
TEST_F(BarcodeRender, DataIsUtf8OrBytesAndNeverAnotherCharacter) {
    using F = ZXing::BarcodeFormat;
    const std::string bytesFile = Out("bytes.dat");
    // A row with empty data uses fileData through --data-file; message is searched only when
    // status is not 0. Literals such as "\xd0\x96" "1" and "A\xc4\x80" "BC" are split because the
    // next character is a hex digit the escape would otherwise take in.
    const struct Row {
        const char* what;
        const char* symbology;
        std::string data;      // for --data
        std::string fileData;  // for --data-file, when data is empty
        int status;
        std::string message;  // in the output when the status is not 0
        F format;
        std::string read;  // what zxing-cpp reads, as UTF-8
    } rows[] = {
        {"Latin-1 as UTF-8", "30", "caf\xc3\xa9", "", 0, "", F::Aztec, "caf\xc3\xa9"},
        {"beyond Latin-1", "30",
         "\xd0\x96"
         "1",
         "", 1, "error -9:", F::Aztec, ""},
        {"U+0100", "30",
         "A\xc4\x80"
         "BC",
         "", 1, "error -9:", F::Aztec, ""},
        {"a surrogate pair", "30", "A\xf0\x9f\x98\x80", "", 1, "error -9:", F::Aztec, ""},
        {"not UTF-8", "30", "caf\xe9", "", 2, "--data is not valid UTF-8 at byte 3", F::Aztec, ""},
        {"a stray continuation byte", "30", "ab\x80", "", 2, "not valid UTF-8 at byte 2", F::Aztec, ""},
        {"Latin-1 as bytes", "30", "", "caf\xe9", 0, "", F::Aztec, "caf\xc3\xa9"},
        {"bytes above 0x7F as bytes", "30", "", "\x80\xff", 0, "", F::Aztec, "\xc2\x80\xc3\xbf"},
        {"a NUL byte", "30", "", std::string("ab\0c", 4), 2, "NUL byte at byte 2", F::Aztec, ""},

        {"Latin-1 as UTF-8", "28", "caf\xc3\xa9", "", 0, "", F::DataMatrix, "caf\xc3\xa9"},
        {"beyond Latin-1", "28",
         "\xd0\x96"
         "1",
         "", 1, "error -9:", F::DataMatrix, ""},
        {"not UTF-8", "28", "caf\xe9", "", 2, "not valid UTF-8 at byte 3", F::DataMatrix, ""},
        {"Latin-1 as bytes", "28", "", "caf\xe9", 0, "", F::DataMatrix, "caf\xc3\xa9"},

        {"ASCII with a control character as bytes", "6", "", "ab\x01", 0, "", F::Code39, "ab\x01"},
        {"Latin-1 as UTF-8", "6", "caf\xc3\xa9", "", 1, "error -9:", F::Code39, ""},
        {"not UTF-8", "6", "caf\xe9", "", 2, "not valid UTF-8 at byte 3", F::Code39, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.what) + ", symbology " + row.symbology);
        const std::string out = Out("data.png");
        fs::remove(out);
        std::string arguments = std::string("--symbology ") + row.symbology + " --module-width 3 -o " + out;
        // Empty data always means the file path, so no row can test an empty --data here.
        if (!row.data.empty()) {
            arguments += " --data " + QuoteForShell(row.data);
        } else {
            ASSERT_TRUE(WriteFile(bytesFile, row.fileData));
            arguments += " --data-file " + bytesFile;
        }
        const ToolRun run = Render(arguments);
        // Exit 2 is expected for input the tool rejects before encoding, such as invalid UTF-8 or
        // a NUL; exit 1 for text the symbology cannot hold, which the library reports as error -9.
        ASSERT_EQ(run.status, row.status) << run.output;
        if (row.status != 0) {
            EXPECT_NE(run.output.find(row.message), std::string::npos) << run.output;
            EXPECT_FALSE(fs::exists(out));
            continue;
        }
        // zxing-cpp gives UTF-8, so a file byte 0xE9 read as Latin-1 comes back as C3 A9, and
        // bytes 0x80 and 0xFF as C2 80 and C3 BF.
        EXPECT_EQ(ReadText(ReadPage(out), row.format), row.read);
    }
}

// "--data-file -" reads data from standard input and "-o -" writes the PNG to standard output;
// both are checked against the same data given the other way.
TEST_F(BarcodeRender, StandardInputAndStandardOutput) {
    const std::string input = Out("input.dat");
    ASSERT_TRUE(WriteFile(input, "from stdin \xe9"));
    const std::string out = Out("stdin.png");
    // The shell redirect feeds the file to the tool's standard input, and the byte 0xE9 in it must
    // come back from the Aztec symbol as C3 A9.
    const ToolRun fromStdin = Render("--symbology 30 --data-file - -o " + out + " < " + input);
    ASSERT_EQ(fromStdin.status, 0) << fromStdin.output;
    EXPECT_EQ(ReadText(ReadPage(out), ZXing::BarcodeFormat::Aztec), "from stdin \xc3\xa9");

    // The PNG alone on standard output, the same page as written to a file.
    const ToolRun toStdout = RenderToStandardOutput("--symbology 8 --data Piped -o -");
    ASSERT_EQ(toStdout.status, 0);
    // Bytes 1 to 3 of every PNG file are the letters PNG, so this catches text mixed into the
    // stream before the image.
    ASSERT_EQ(toStdout.output.substr(1, 3), "PNG");
    const std::string piped = Out("piped.png");
    ASSERT_TRUE(WriteFile(piped, toStdout.output));
    ASSERT_EQ(Render("--symbology 8 --data Piped -o " + Out("file.png")).status, 0);
    // Pixel equality with the file written by -o shows that piping changes nothing in the page.
    EXPECT_EQ(ReadPage(piped).grey, ReadPage(Out("file.png")).grey);
    EXPECT_EQ(ReadText(ReadPage(piped), ZXing::BarcodeFormat::Code128), "Piped");

    // A refused symbol puts nothing on standard output.
    const ToolRun refused = RenderToStandardOutput("--symbology 30 --data '' -o -");
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.output, "");
}

// Input-side refusals exit with 2: --data and --data-file together, an unreadable data file, a
// font face too long, and invalid UTF-8 in --font or --text. The help text must also describe
// these limits.
TEST_F(BarcodeRender, DataOptionsAndFontFacesThatCannotBeTaken) {
    // 31 units is the longest face accepted; appending one more F in the case below gives the 32
    // that must be refused.
    const std::string face31(31, 'F');
    const std::pair<std::string, std::string> cases[] = {
        {"--symbology 8 --data A --data-file x -o x.png", "not both"},
        {"--symbology 8 --data-file " + Out("missing.dat") + " -o x.png", "cannot read"},
        {"--symbology 8 --data A --font " + face31 + "F -o x.png",
         "--font has 32 UTF-16 units; a face holds at most 31"},
        {"--symbology 8 --data A --font " + QuoteForShell("Deja\xff") + " -o x.png",
         "--font is not valid UTF-8 at byte 4"},
        {"--symbology 8 --data A --text " + QuoteForShell("\xc3") + " -o x.png", "--text is not valid UTF-8 at byte 0"},
    };
    for (const auto& [arguments, message] : cases) {
        const ToolRun run = Render(arguments);
        EXPECT_EQ(run.status, 2) << arguments;
        EXPECT_NE(run.output.find(message), std::string::npos) << run.output;
    }
    // A face of exactly 31 ASCII characters, which is 31 UTF-16 units, must be taken.
    EXPECT_EQ(Render("--symbology 8 --data A --font " + face31 + " -o " + Out("face.png")).status, 0);
    const ToolRun help = Render("--help");
    for (const char* words : {"--data-file FILE", "- reads standard", "- writes it to standard output", "at most 31",
                              "--symbology 14 --data '(01)09501101530003"})
        EXPECT_NE(help.output.find(words), std::string::npos) << words;
}

// For each ranged flag, the values in taken must render with exit 0 and each value in refused must
// exit 2 with "bad value for" the flag and value, and write no file.
TEST_F(BarcodeRender, RangedFlagsTakeTheirEndsAndRefuseAValueBeyondWith2NamingTheFlag) {
    using namespace barcodes;
    const std::string code39 = "--symbology 5 --data ABC", upcA = "--symbology 1 --data 0123456789012345",
                      pdf = "--symbology 16 --data PDF", micro = "--symbology 44 --data 1",
                      tlc39 = "--symbology 53 --data '123456ABC|DATA'",
                      expanded = "--symbology 43 --variant M --data 0100012345678905", qr = "--symbology 54 --data QR";
    // taken and refused list exact values, not ranges: --ratio, for example, takes 0, 20, 30 and
    // 1510 but refuses 19, 31, 1511, 1601 and 2500. The TLC39 row starts its mode range at
    // kTlc39ModeMin, not at the MicroPDF417 minimum.
    const struct Row {
        std::string symbol, flag;
        std::vector<int> taken, refused;
    } rows[] = {
        {code39, "--orientation", {kOrientation0, kLastOrientation}, {-1, kLastOrientation + 1}},
        {code39, "--anchor", {kAnchorOuterTopLeft, kLastAnchor}, {-1, kLastAnchor + 1}},
        {code39, "--ratio", {0, 20, 30, 1510}, {19, 31, 1511, 1601, 2500}},
        {code39, "--check-digit", {kCheckDigitNone, kLastCheckDigitMode}, {-1, kLastCheckDigitMode + 1}},
        {code39, "--text-placement", {kTextNone, kLastTextPlacement}, {-1, kLastTextPlacement + 1}},
        {upcA, "--add-on", {kNoAddOn, kAddOn2, kLastAddOn}, {-1, 1, 3, 4, kLastAddOn + 1}},
        {pdf, "--security", {kPdfSecurityMin, kPdfSecurityMax}, {kPdfSecurityMin - 1, kPdfSecurityMax + 1}},
        {pdf, "--aspect", {kAspectMin, kAspectMax}, {kAspectMin - 1, kAspectMax + 1}},
        {micro, "--micropdf-mode", {kMicroPdfModeMin, kMicroPdfModeMax}, {kMicroPdfModeMin - 1, kMicroPdfModeMax + 1}},
        {micro, "--micropdf-aspect", {kAspectMin, kAspectMax}, {kAspectMin - 1, kAspectMax + 1}},
        {tlc39, "--micropdf-mode", {kTlc39ModeMin, kMicroPdfModeMax}, {kTlc39ModeMin - 1, kMicroPdfModeMax + 1}},
        {expanded,
         "--stacked-option",
         {kExpandedSegmentsMin, kExpandedSegmentsMax},
         {kExpandedSegmentsMin - 1, kExpandedSegmentsMax + 1}},
        {qr, "--qr-model", {kQrModel1, kLastQrModel}, {kQrModel1 - 1, kLastQrModel + 1}},
    };
    // Every taken value writes to the same taken.png; the status check alone decides success.
    for (const Row& row : rows) {
        for (int value : row.taken) {
            const std::string arguments = row.symbol + " " + row.flag + " " + std::to_string(value);
            const ToolRun run = Render(arguments + " -o " + Out("taken.png"));
            EXPECT_EQ(run.status, 0) << arguments << "\n" << run.output;
        }
        for (int value : row.refused) {
            const std::string arguments = row.symbol + " " + row.flag + " " + std::to_string(value);
            const std::string out = Out("refused.png");
            const ToolRun run = Render(arguments + " -o " + out);
            EXPECT_EQ(run.status, 2) << arguments << "\n" << run.output;
            // The message must name the flag and echo the value, for example "bad value for
            // --anchor: -1".
            EXPECT_NE(run.output.find("bad value for " + row.flag + ": " + std::to_string(value)), std::string::npos)
                << arguments << "\n"
                << run.output;
            EXPECT_FALSE(fs::exists(out)) << arguments;
        }
    }
}
