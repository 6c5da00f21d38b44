/*
 * Gives each test its own folder under the system temporary directory, holding a printer root
 * (exported as PRINTER_ROOT) and an output folder for the job files. The folder is removed before
 * and after each test. `makeInterface` builds a `YPrintInterface` from `settings_` and a
 * `YInterface` drawing into it. A test can change `settings_` and call `makeInterface` again.
 * `newLabel` and `shape` build a label, and `print` runs it as a job and reads back the first file
 * written.
 */
#pragma once
// A drawing interface printing into a temporary job folder, with the printer root beside it.

#include "PngPage.h"
#include "platform/printing/YInterface.h"
#include "platform/printing/YPrintInterface.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <unistd.h>

namespace printing::testing {

class PrintFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name make the folder unique, so concurrent test processes and tests
        // in one run do not share files.
        dir_ =
            std::filesystem::temp_directory_path() / ("printing-test-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an aborted earlier run may have left under the same name.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(root());
        ::setenv("PRINTER_ROOT", root().c_str(), 1);
        settings_.dpi = 300;
        settings_.outputDir = dir_ / "out";
        makeInterface();
    }
    void TearDown() override {
        // `ui_` holds a raw pointer to the printer, so it must go before `printer_`.
        ui_.reset();
        printer_.reset();
        ::unsetenv("PRINTER_ROOT");
        std::filesystem::remove_all(dir_);
    }

    void makeInterface() {
        // Drops the old interface before `printer_` is replaced, so it never outlives the printer
        // it points to.
        ui_.reset();
        printer_ = std::make_unique<YPrintInterface>(settings_);
        ui_ = std::make_unique<YInterface>(nullptr, printer_.get(), nullptr);
        ui_->SetCanResizeFreeformTextObjects(1);
        ui_->SetCanStretchFreeformTextObjects(1);
        ui_->SetMaxDrawObjectValues(2.0, 1.625);
    }

    std::filesystem::path root() const { return dir_ / "root"; }

    void newLabel(float widthInches = 4.0f, float lengthInches = 2.0f, bool unlimited = false) {
        ui_->CreateLabel(L"", YInterface::kNone, YInterface::kNone, YInterface::kNone, YInterface::kNone,
                         YInterface::kMakeCurrent);
        ui_->SetLabelData(widthInches, 0.0f, lengthInches, 0, 1, 0, 1, 1);
        ui_->SetPageSizeUnlimited(unlimited ? 1 : 0, nullptr);
    }

    YDrawObject* shape(int type, DrawRect rect, int hatch = kHatchNone, float pen = 0.25f, int rotation = 0) {
        YDrawObject* o = ui_->CreateNewObject(type, rect, ui_->GetNextFreeObjectId(), 0);
        // The setters below act on the selection, so the new object is selected first.
        ui_->SetSelectByObject(o, 0);
        ui_->SetHatchPattern(hatch, 1);
        ui_->SetPenWidth(pen);
        ui_->RotateSelectedObject(rotation);
        return o;
    }

    // Prints the current label; the page read back, or a page that is not ok.
    PngPage print() {
        ui_->InitPrintData();
        ui_->AddPrintData(L"*CurrentLabel*", YInterface::kOneCopy, YInterface::kOneCopy, YInterface::kCollated,
                          YInterface::kNone);
        if (!ui_->StartPrint(YInterface::kPrintAllData, YInterface::kFromFirstEntry, YInterface::kOneCopy,
                             YInterface::kPrintNow)) {
            PngPage failed;
            failed.error = ui_->lastPrintError();
            return failed;
        }
        // `at(0)` throws if the job wrote no file rather than reading past an empty list.
        return PngPage::read(printer_->lastJobFiles().at(0));
    }

    std::filesystem::path dir_;
    PrinterSettings settings_;
    std::unique_ptr<YPrintInterface> printer_;
    std::unique_ptr<YInterface> ui_;
};

}  // namespace printing::testing
