/*
 * Runs the program's single pass: InitInstance makes the hidden scripting window, which builds the
 * registry, printing and drawing interfaces, installs callbacks that answer printer queries at
 * once, stores the printer's data block, then reads the file named by the command line and either
 * prints the test label or parses and renders it as a document. Each failure sets documentError_,
 * printFailed_ or printIncomplete_ with a line on stderr, and ExitInstance turns those into the
 * exit code. InitInstance always answers false, so Run goes straight to ExitInstance, and the
 * CEPrinter made by the constructor is destroyed on both of its paths.
 */
#include "glyphcast/app/GlyphcastApp.h"

#include "framework/streams/FileStream.h"
#include "glyphcast/document/ZdmObjectParser.h"
#include "glyphcast/renderer/ZdmWin32Renderer.h"
#include "platform/fs/PrinterFileSystem.h"
#include "platform/text/Conversions.h"
#include "platform/printing/CEPrinter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <memory>
#include <vector>

namespace glyphcast {

namespace {

constexpr const wchar_t* kMainKey = L"Software\\Qel";
constexpr const wchar_t* kTestRender = L"TestRender";
// The test label is printed only where the file it is named after can be read, whatever it holds.
constexpr const char* kTestRenderNeeds =
    " (the built-in test label needs a non-empty file named TestRender in the current folder)";
// The number of bytes of the printer's data block written to the registry value YGL/data.
constexpr int kStoredDataBytes = 255;

// Callbacks that answer at once: messages are always agreed to, busy, media and ribbon checks
// report zero, and copies and heat come back unchanged.
printing::BOOL AnswerTrue(int, std::wstring) {
    return 1;
}
int AnswerZero(int) {
    return 0;
}
int AnswerArgument(int value) {
    return value;
}
std::uint32_t AnswerCopies(std::uint32_t copies) {
    return copies;
}

// Why a document file gave no text: missing, not a file, not readable, or empty.
std::string UnreadableReason(const std::wstring& path) {
    // Called only after the stream measured less than one byte, it sorts the cases in order: stat
    // failing gives errno's text, a folder gives EISDIR's text, a non-regular file says so, a
    // failed open gives errno's text, and a file that opens is taken to be empty.
    const std::string host = platform::fs::hostPath(path);
    struct stat entry {};
    if (::stat(host.c_str(), &entry) != 0) return std::string("cannot be read: ") + std::strerror(errno);
    if (S_ISDIR(entry.st_mode)) return std::string("cannot be read: ") + std::strerror(EISDIR);
    if (!S_ISREG(entry.st_mode)) return "cannot be read: not a regular file";
    const int fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::string("cannot be read: ") + std::strerror(errno);
    ::close(fd);
    return "the file is empty";
}

}  // namespace

// The frame is created hidden and the registry opened at once; the drawing interfaces wait for
// InitDrawingInterfaces.
CScriptingWnd::CScriptingWnd() {
    Create(nullptr, L"Scripting Window", kOverlappedWindow);
    ShowWindow(0);
    OpenRegistry();
}

// drawing_ goes first, as it was built over printing_; any of the three may still be null, which
// delete ignores.
CScriptingWnd::~CScriptingWnd() {
    delete drawing_;
    delete printing_;
    delete registry_;
}

void CScriptingWnd::OpenRegistry() {
    registry_ = new printing::CRegistryManager();
    registry_->SetMainKey(kMainKey);
}

// The printing interface must exist first, since the drawing interface is handed it together with
// this window.
void CScriptingWnd::InitDrawingInterfaces() {
    printing_ = new printing::YPrintInterface();
    drawing_ = new printing::YInterface(this, printing_, nullptr);
    drawing_->SetCanResizeFreeformTextObjects(1);
    drawing_->SetCanStretchFreeformTextObjects(1);
    drawing_->SetMaxDrawObjectValues(2.0, 1.625);
    drawing_->SetupTemplateDirInfo();
    drawing_->CreateNewPrinterObj(L"");
    drawing_->SetPrinterOrient(0);
    drawing_->SetupView({0, 0, 0, 0}, this, 0);
}

CGlyphcastApp::CGlyphcastApp() {
    printing::CEPrinter::Create();
}

CGlyphcastApp::~CGlyphcastApp() {
    delete mainWindow_;
}

// Must follow InitDrawingInterfaces and the setting of drawing_: both it and the window's print
// interface are dereferenced.
void CGlyphcastApp::InstallNoOpCallbacks() {
    drawing_->MessageCallback = &AnswerTrue;
    printing::YPrintInterface* printer = mainWindow_->GetPrintInterface();
    printer->QueryPrinterBusy = &AnswerZero;
    printer->AdjustCopies = &AnswerCopies;
    printer->CheckMedia = &AnswerZero;
    printer->CheckRibbon = &AnswerZero;
    printer->AdjustHeat = &AnswerArgument;
}

// Fetches the data block into a zeroed buffer and saves it under the main key; with orientation
// set, the printer's orientation is then set from the portrait answer and the status updated with
// status as 1 or 0.
void CGlyphcastApp::SaveYglDataToRegistry(bool orientation, bool status) {
    unsigned char data[printing::CEPrinter::kYglDataSize] = {};
    printing::CEPrinter::GetYGLData(data);
    printing::CRegistryManager* registry = mainWindow_->GetRegistryManager();
    registry->SetMainKey(kMainKey);
    registry->SetRegistryBytes(L"YGL", L"data", data, kStoredDataBytes);
    registry->SaveRegistry();
    if (orientation) {
        drawing_->SetPrinterOrient(drawing_->IsLabelPrinterPortrait(0, nullptr));
        drawing_->UpdatePrinterStatus(status ? 1 : 0);
    }
}

void CGlyphcastApp::NotePrintFailure(const std::string& reason) {
    printFailed_ = true;
    std::fprintf(stderr, "glyphcast: a print job could not be written: %s\n", reason.c_str());
}

void CGlyphcastApp::RefuseDocument(const std::string& where, const std::string& reason) {
    documentError_ = kDocumentError;
    std::fprintf(stderr, "glyphcast: %s%s: %s\n", platform::text::toUtf8(CommandLine()).c_str(), where.c_str(),
                 reason.c_str());
}

// The text is moved into the parser and not used afterwards; a refusal names its line as ":N" and
// nothing is rendered.
void CGlyphcastApp::RenderDocument(std::vector<char>&& text) {
    auto parser = std::make_unique<ZdmObjectParser>();
    // The parser takes the text over and frees it once the labels are built.
    if (!parser->ParseTaking(std::move(text))) {
        const ZdmObjectParser::Refusal& refusal = parser->GetRefusal();
        RefuseDocument(":" + std::to_string(refusal.line), refusal.Said());
        return;
    }
    auto renderer = std::make_unique<ZdmWin32Renderer>(parser);
    renderer->SetDrawingInterface(drawing_);
    // A label's job is written while the next label is drawn.
    mainWindow_->GetPrintInterface()->SetWriteBehind(true);
    renderer->Execute();
    // Each notice marks the run incomplete, exit code 3 unless a document error or print failure
    // outranks it.
    for (const std::string& notice : renderer->PrintNotices()) {
        printIncomplete_ = true;
        std::fprintf(stderr, "glyphcast: %s\n", notice.c_str());
    }
    if (renderer->PrintFailed()) NotePrintFailure(renderer->PrintError());
}

bool CGlyphcastApp::InitInstance() {
    SetAppName(L"Glyphcast");
    // Without a document there is nothing to set up: the printer root is left as it is.
    if (CommandLine().empty()) {
        documentError_ = kDocumentError;
        std::fprintf(stderr, "usage: glyphcast DOCUMENT.xml | TestRender\n");
        printing::CEPrinter::Destroy();
        return false;
    }
    mainWindow_ = new CScriptingWnd();
    SetMainWindow(mainWindow_);
    mainWindow_->InitDrawingInterfaces();
    drawing_ = mainWindow_->GetDrawingInterface();
    InstallNoOpCallbacks();
    SaveYglDataToRegistry(true, true);

    // The whole command line is the path, so a name given as several arguments arrives joined by
    // single spaces.
    const std::wstring path = CommandLine();
    FileStream file(path, FileStream::Read);
    // The length is taken as a signed number: a file that did not open measures -1.
    const int length = static_cast<int>(file.size());
    // Both an empty file and one that did not open land here, and the reason is worked out again
    // from the file system.
    if (length < 1) {
        RefuseDocument("", UnreadableReason(path) + (path == kTestRender ? kTestRenderNeeds : ""));
    } else {
        std::vector<char> buffer;
        buffer.reserve(static_cast<std::size_t>(length) + 1);  // room for the parser's closing NUL
        buffer.resize(static_cast<std::size_t>(length));
        // The document is what was read: a file that shrank while it was read is not a document.
        if (file.read(buffer.data(), length) != length) {
            RefuseDocument("", "the file changed while it was read");
        } else if (path == kTestRender) {
            RenderTestLabel();
        } else {
            RenderDocument(std::move(buffer));
        }
    }

    // Teardown runs after every outcome past the usage check; returning false skips the message
    // loop.
    printing::CEPrinter::Destroy();
    mainWindow_->DestroyWindow();
    file.close();
    return false;
}

// The base answer is returned only when no flag is set; a document error outranks a print failure,
// which outranks an incomplete print.
int CGlyphcastApp::ExitInstance() {
    const int result = ShellApplication::ExitInstance();
    if (documentError_) return documentError_;
    if (printFailed_) return kPrintError;
    if (printIncomplete_) return kPrintIncomplete;
    return result;
}

}  // namespace glyphcast
