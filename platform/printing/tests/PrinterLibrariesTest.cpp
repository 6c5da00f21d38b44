#include "PrintFixture.h"

#include "platform/printing/CEPrinter.h"
#include "platform/printing/CRegistryManager.h"
#include "platform/printing/SystemFonts.h"

#include <fstream>
#include <sstream>

namespace printing::testing {
namespace {

class PrinterLibrariesTest : public PrintFixture {};

TEST_F(PrinterLibrariesTest, TheRegistryManagerStoresBytesUnderItsMainKeyAtSave) {
    const auto file = dir_ / "registry.db";
    std::vector<unsigned char> data(260);
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<unsigned char>(i * 7);
    {
        CRegistryManager manager(file);
        manager.SetMainKey(L"Software\\Qel");
        ASSERT_TRUE(manager.SetRegistryBytes(L"YGL", L"data", data.data(), 255));
        ASSERT_TRUE(manager.SaveRegistry());
        auto other = registry::Database::open(file);
        registry::Key key;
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
    std::vector<unsigned char> block(CEPrinter::kYglDataSize, 0xAA);
    CEPrinter::GetYGLData(block.data());
    EXPECT_EQ(block[0], 0xAA);  // no printer object: untouched
    CEPrinter::Create();
    CEPrinter::GetYGLData(block.data());
    CEPrinter::Destroy();
    EXPECT_EQ(std::string(block.begin(), block.begin() + 4), "YGL1");
    EXPECT_EQ(block[4] | (block[5] << 8), PrinterSettings::current().dpi);
    EXPECT_EQ(block[6] | (block[7] << 8), 1000);
    EXPECT_EQ(block[259], 0);
}

TEST_F(PrinterLibrariesTest, FindFontKnowsInstalledFamiliesOnly) {
    SystemFonts fonts;
    const LOGFONTW* found = fonts.FindFont(L"dejavu sans");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(std::u16string(found->lfFaceName), u"dejavu sans");
    EXPECT_EQ(fonts.FindFont(L"No Such Family 12"), nullptr);
    EXPECT_EQ(fonts.FindFont(L""), nullptr);
}

TEST_F(PrinterLibrariesTest, SaveToFileWritesTheLabelFileBelowThePrinterRoot) {
    newLabel();
    shape(kBoxObject, {10, 10, 15, 12});
    YDrawObject* t = ui_->CreateNewObject(kTextObject, {0, 0, 100, 100}, ui_->GetNextFreeObjectId(), 0);
    ui_->SetTextFromObject(t, L"quote \" and\nbreak", 1);
    ASSERT_TRUE(ui_->SaveToFile(L"\\Store\\TestLabel.kd", L"", 0));
    std::ifstream in(root() / "store" / "testlabel.kd");  // the printer ignores letter case
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("object id=1 type=101 rect=10,10,15,12"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("text \"quote \\\" and\\nbreak\""), std::string::npos) << text.str();
}

TEST_F(PrinterLibrariesTest, ObjectIdsStayUniqueAndSelectionFollowsTheLabel) {
    newLabel();
    YDrawObject* a = ui_->CreateNewObject(kBoxObject, {0, 0, 10, 10}, 5, 0);
    YDrawObject* b = ui_->CreateNewObject(kBoxObject, {0, 0, 10, 10}, 5, 0);
    EXPECT_EQ(a->id(), 5);
    EXPECT_NE(b->id(), 5);
    EXPECT_GT(ui_->GetNextFreeObjectId(), b->id());
    ui_->SetSelectByID(5, 0);
    EXPECT_EQ(ui_->GetSelectedObjects()->GetFirstObject(), a);
    newLabel();
    EXPECT_EQ(ui_->GetSelectedObjectType(), 0);
    ui_->SetSelectByObject(a, 0);  // an object of the old label is no longer selectable
    EXPECT_EQ(ui_->GetSelectedObjects()->GetFirstObject(), nullptr);
}

}  // namespace
}  // namespace printing::testing
