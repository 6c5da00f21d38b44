/*
 * Tests of the printing support libraries. They cover the registry store, the printer data block,
 * font lookup, saving a label file, the job format setting, and how parameter records reach the
 * fields of drawing objects, plus object ids and selection. Each test runs in a fresh
 * `PrintFixture` folder, with the printer root and interface it sets up.
 */
#include "PrintFixture.h"

#include "platform/printing/CEPrinter.h"
#include "platform/printing/CRegistryManager.h"
#include "platform/printing/SystemFonts.h"

#include <array>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string_view>
#include <vector>

namespace printing::testing {
namespace {

class PrinterLibrariesTest : public PrintFixture {};

TEST_F(PrinterLibrariesTest, TheRegistryManagerStoresBytesUnderItsMainKeyAtSave) {
    const auto file = dir_ / "registry.db";
    std::vector<unsigned char> data(260);
    // The values wrap modulo 256 (i * 7), so the bytes vary; only the first 255 of the 260 are
    // stored.
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<unsigned char>(i * 7);
    {
        // The scope ends the manager before a second one opens the same file below.
        CRegistryManager manager(file);
        manager.SetMainKey(L"Software\\Qel");
        ASSERT_TRUE(manager.SetRegistryBytes(L"YGL", L"data", data.data(), 255));
        ASSERT_TRUE(manager.SaveRegistry());
        auto other = registry::Database::open(file);
        registry::Key key;
        // The key path is given in lower case and the value name below in upper case, so the
        // lookup must ignore letter case to find what was saved.
        ASSERT_EQ(registry::Key::open(other, registry::Hive::LocalMachine, L"software\\qel\\ygl",
                                      registry::Access::Read, key),
                  registry::Status::Ok);
        std::vector<std::uint8_t> stored;
        ASSERT_EQ(key.queryBinary(L"DATA", stored), registry::Status::Ok);
        EXPECT_EQ(stored, std::vector<std::uint8_t>(data.begin(), data.begin() + 255));
    }
    CRegistryManager refused(file);
    EXPECT_FALSE(refused.SetRegistryBytes(L"YGL", L"data", nullptr, 4));
}

TEST_F(PrinterLibrariesTest, ThePrinterDataBlockDescribesThePrinterOnlyWhileThePrinterObjectExists) {
    // Filling with 0xAA shows whether a call wrote the block at all.
    std::vector<unsigned char> block(CEPrinter::kYglDataSize, 0xAA);
    CEPrinter::GetYGLData(block.data());
    EXPECT_EQ(block[0], 0xAA);  // no printer object: untouched
    CEPrinter::Create();
    CEPrinter::GetYGLData(block.data());
    // The block keeps its contents after `Destroy`; only the call made while the printer object
    // existed wrote them.
    CEPrinter::Destroy();
    EXPECT_EQ(std::string(block.begin(), block.begin() + 4), "YGL1");
    // Two bytes, low byte first: a 300 dpi setting is stored as 0x2C, 0x01, and 0x2C | (0x01 << 8)
    // = 300.
    EXPECT_EQ(block[4] | (block[5] << 8), PrinterSettings::current().dpi);
    EXPECT_EQ(block[6] | (block[7] << 8), 1000);
    EXPECT_EQ(block[259], 0);
}

TEST_F(PrinterLibrariesTest, FindFontKnowsInstalledFamiliesOnly) {
    SystemFonts fonts;
    const LOGFONTW* found = fonts.FindFont(L"dejavu sans");
    ASSERT_NE(found, nullptr);
    // The lookup is by lower-case family name, and the face name comes back as given.
    EXPECT_EQ(std::u16string(found->lfFaceName), u"dejavu sans");
    EXPECT_EQ(fonts.FindFont(L"No Such Family 12"), nullptr);
    EXPECT_EQ(fonts.FindFont(L""), nullptr);
}

TEST_F(PrinterLibrariesTest, SaveToFileWritesTheLabelFileBelowThePrinterRoot) {
    newLabel();
    shape(kBoxObject, {10, 10, 15, 12});
    YDrawObject* t = ui_->CreateNewObject(kTextObject, {0, 0, 100, 100}, ui_->GetNextFreeObjectId(), 0);
    ui_->SetTextFromObject(t, L"quote \" and\nbreak", 1);
    // A backslash path with mixed case, checked below as a lower-case path under the printer root.
    ASSERT_TRUE(ui_->SaveToFile(L"\\Store\\TestLabel.kd", L"", 0));
    std::ifstream in(root() / "store" / "testlabel.kd");  // the printer ignores letter case
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("object id=1 type=101 rect=10,10,15,12"), std::string::npos) << text.str();
    // The text is saved in quotes, with the quote and the newline escaped as \" and \n.
    EXPECT_NE(text.str().find("text \"quote \\\" and\\nbreak\""), std::string::npos) << text.str();
}

TEST_F(PrinterLibrariesTest, TheFormatsNamedForJobsAreEachWrittenOnceBesideThePng) {
    struct Case {
        const char* format;
        std::vector<std::string_view> extensions;
        std::string problem;
    } cases[] = {
        {"", {"png"}, ""},
        {"png", {"png"}, ""},
        {"pdf", {"png", "pdf"}, ""},
        {"png,pdf", {"png", "pdf"}, ""},
        {"pdf+pdf png", {"png", "pdf"}, ""},
        {"tiff,pdf", {"png", "pdf"}, "GLYPHCAST_FORMAT names the unknown format \"tiff\"; writing png"},
    };
    for (const auto& c : cases) {
        ::setenv("GLYPHCAST_FORMAT", c.format, 1);
        const PrinterSettings read = PrinterSettings::fromEnvironment();
        ::unsetenv("GLYPHCAST_FORMAT");
        std::vector<std::string_view> extensions;
        for (const JobFormat* format : read.formats) extensions.push_back(format->extension);
        EXPECT_EQ(extensions, c.extensions) << c.format;
        EXPECT_EQ(read.problems.empty() ? "" : read.problems.front(), c.problem) << c.format;
    }
}

// Words of a record, each set to 100 + its number.
template <std::size_t N>
void NumberWords(std::array<int, N>& words, std::initializer_list<int> numbers) {
    // Distinct values per index, e.g. word 8 becomes 108, so a word copied to the wrong index
    // fails the check. Each number must be below N.
    for (int w : numbers) words[w] = 100 + w;
}

template <std::size_t N>
void ExpectNumberedWords(const std::array<int, N>& words, std::initializer_list<int> numbers, const char* record) {
    // The failure message names the record and the index of the word.
    for (int w : numbers) EXPECT_EQ(words[w], 100 + w) << record << " word " << w;
}

// Every field of a record reaches the value of the object it names, and reads back under its name.
TEST_F(PrinterLibrariesTest, RecordsReachTheSelectedObjectByTheirFieldNames) {
    newLabel();
    YDrawObject* line = shape(kLineObject, {0, 0, 100, 100});
    const auto lineWords = {8, 9, 10, 11, 12, 14};
    LineParams l;
    l.startX = 1, l.startY = 2, l.endX = 3, l.endY = 4, l.thickness = 5;
    NumberWords(l.words, lineWords);
    // Assumes the line object is still selected from `shape`.
    ui_->SetLineParams(l);
    // References into the object, so they show the values the setter wrote.
    const LineStyle& lr = line->line;
    // A line's ends are its rectangle: one place for its position.
    const DrawRect& ends = line->rect;
    EXPECT_EQ(std::vector<int>({ends.left, ends.top, ends.right, ends.bottom}), std::vector<int>({1, 2, 3, 4}));
    EXPECT_EQ(lr.thickness, 5);
    ExpectNumberedWords(lr.words, lineWords, "line");
    const LineParams lineRead = ui_->GetLineParams();
    EXPECT_EQ(lineRead.endY, 4);
    EXPECT_EQ(lineRead.thickness, 5);
    ExpectNumberedWords(lineRead.words, lineWords, "line read");

    YDrawObject* text = ui_->CreateNewObject(kTextObject, {0, 0, 100, 100}, ui_->GetNextFreeObjectId(), 0);
    ui_->SetSelectByObject(text, 0);
    const auto frameWords = {5, 6, 10, 11, 12, 13, 14, 17, 18, 20, 23, 24, 25};
    FrameParams f;
    f.x = 0.5f, f.y = 0.25f, f.width = 1.5f, f.height = 0.75f, f.thickness = 7, f.word22 = 22.5f;
    NumberWords(f.words, frameWords);
    ui_->SetFrameParams(f);
    const DrawRect& rect = text->rect;
    // Inches become thousandths of an inch: left 0.5 gives 500, and right (0.5 + 1.5) gives 2000,
    // and bottom (0.25 + 0.75) gives 1000.
    EXPECT_EQ(std::vector<int>({rect.left, rect.top, rect.right, rect.bottom}),
              std::vector<int>({500, 250, 2000, 1000}));
    EXPECT_EQ(text->frame.thickness, 7);
    EXPECT_EQ(text->frame.word22, 22.5f);
    ExpectNumberedWords(text->frame.words, frameWords, "frame");
    const FrameParams frameRead = ui_->GetFrameParams();
    EXPECT_EQ(frameRead.thickness, 7);
    EXPECT_EQ(frameRead.word22, 22.5f);
    ExpectNumberedWords(frameRead.words, frameWords, "frame read");

    TextFormat t;
    t.fixedFrame = 0, t.align = 2, t.multiline = 0, t.reverse = 1, t.fitFont = 0, t.vertical = 1, t.clip = 0;
    ui_->SetTextFormat(t);
    const TextFormat& r = text->textFormat;
    EXPECT_EQ(std::vector<int>({r.fixedFrame, r.align, r.multiline, r.reverse, r.fitFont, r.vertical, r.clip}),
              std::vector<int>({0, 2, 0, 1, 0, 1, 0}));
    const TextFormat formatRead = ui_->GetTextFormat();
    // The read-back check compares six of the seven fields; `clip` is checked only on the object.
    EXPECT_EQ(std::vector<int>({formatRead.fixedFrame, formatRead.align, formatRead.multiline, formatRead.reverse,
                                formatRead.fitFont, formatRead.vertical}),
              std::vector<int>({0, 2, 0, 1, 0, 1}));

    YDrawObject* barcode = ui_->CreateNewObject(kBarcodeObject, {0, 0, 100, 100}, ui_->GetNextFreeObjectId(), 0);
    ui_->SetSelectByObject(barcode, 0);
    const auto symbolWords = {5, 6, 9};
    BarcodeSymbol b;
    b.typeName = "Code 39", b.densityStep = 30, b.humanReadable = 2, b.checkCharacter = 1, b.heightInches = 0.5f;
    b.ratio = 2.5f, b.quietZone = 10, b.data = "ABC";
    NumberWords(b.words, symbolWords);
    // `SetBarcodeSymbol` is expected to return 0 when it accepts the record.
    EXPECT_EQ(ui_->SetBarcodeSymbol(b), 0);
    const BarcodeSymbol& br = barcode->barcode;
    EXPECT_EQ(br.typeName, "Code 39");
    EXPECT_EQ(br.data, "ABC");
    EXPECT_EQ(std::vector<int>({br.densityStep, br.humanReadable, br.checkCharacter, br.quietZone}),
              std::vector<int>({30, 2, 1, 10}));
    EXPECT_EQ(std::vector<float>({br.heightInches, br.ratio}), std::vector<float>({0.5f, 2.5f}));
    ExpectNumberedWords(br.words, symbolWords, "symbol");
    const BarcodeSymbol symbolRead = ui_->GetBarcodeSymbol();
    EXPECT_EQ(symbolRead.quietZone, 10);
    EXPECT_EQ(symbolRead.autoSize, br.autoSize);
    ExpectNumberedWords(symbolRead.words, symbolWords, "symbol read");

    const auto layoutWords = {2, 6, 7};
    BarcodeLayout layout;
    layout.moduleIndex = 3, layout.typeNumber = 5, layout.textSize = 9;
    NumberWords(layout.words, layoutWords);
    ui_->SetBarcodeLayout(layout);
    const BarcodeLayout& bl = barcode->barcodeLayout;
    EXPECT_EQ(std::vector<int>({bl.moduleIndex, bl.typeNumber, bl.textSize}), std::vector<int>({3, 5, 9}));
    ExpectNumberedWords(bl.words, layoutWords, "layout");
    const BarcodeLayout layoutRead = ui_->GetBarcodeLayout();
    EXPECT_EQ(layoutRead.textSize, 9);
    ExpectNumberedWords(layoutRead.words, layoutWords, "layout read");
    // The values both barcode operations list are one field each, the symbol's: the layout operation
    // sets and gives them.
    ui_->SetBarcodeLayout(3, 102, 5, 1, 9, 106, 107, 0, 0.75f);
    EXPECT_EQ(std::vector<int>({br.humanReadable, br.checkCharacter}), std::vector<int>({1, 0}));
    EXPECT_EQ(br.heightInches, 0.75f);
    // `check` starts at 1, so reading 0 shows the call wrote it.
    int moduleIndex = 0, w2 = 0, typeNumber = 0, humanReadable = 0, textSize = 0, w6 = 0, w7 = 0, check = 1;
    float height = 0;
    ui_->GetBarcodeLayout(moduleIndex, w2, typeNumber, humanReadable, textSize, w6, w7, check, height);
    EXPECT_EQ(std::vector<int>({moduleIndex, w2, typeNumber, humanReadable, textSize, w6, w7, check}),
              std::vector<int>({3, 102, 5, 1, 9, 106, 107, 0}));
    EXPECT_EQ(height, 0.75f);

    LabelData d;
    d.widthInches = 3.0f, d.marginInches = 0.125f, d.lengthInches = 5.0f, d.mediaType = 2, d.labelsAcross = 4;
    d.columnGap = 6, d.labelsDown = 7, d.printSequence = 8;
    ui_->SetLabelData(d);
    // The print sequence is checked on the label itself, since the read-back comparison below
    // leaves it out.
    EXPECT_EQ(ui_->currentLabel()->data.printSequence, 8);
    const LabelData dataRead = ui_->GetLabelData();
    EXPECT_EQ(std::vector<double>({dataRead.widthInches, dataRead.marginInches, dataRead.lengthInches,
                                   double(dataRead.mediaType), double(dataRead.labelsAcross),
                                   double(dataRead.columnGap), double(dataRead.labelsDown)}),
              std::vector<double>({3.0, 0.125, 5.0, 2, 4, 6, 7}));
}

TEST_F(PrinterLibrariesTest, ObjectIdsStayUniqueAndSelectionFollowsTheLabel) {
    newLabel();
    YDrawObject* a = ui_->CreateNewObject(kBoxObject, {0, 0, 10, 10}, 5, 0);
    // Both ask for id 5: the first gets it and the second must be given another.
    YDrawObject* b = ui_->CreateNewObject(kBoxObject, {0, 0, 10, 10}, 5, 0);
    EXPECT_EQ(a->id(), 5);
    EXPECT_NE(b->id(), 5);
    EXPECT_GT(ui_->GetNextFreeObjectId(), b->id());
    ui_->SetSelectByID(5, 0);
    EXPECT_EQ(ui_->GetSelectedObjects()->GetFirstObject(), a);
    // A new label clears the selection, so the selected type reads 0.
    newLabel();
    EXPECT_EQ(ui_->GetSelectedObjectType(), 0);
    ui_->SetSelectByObject(a, 0);  // an object of the old label is no longer selectable
    EXPECT_EQ(ui_->GetSelectedObjects()->GetFirstObject(), nullptr);
}

}  // namespace
}  // namespace printing::testing
