#pragma once

// The label document renderer's program: it sets up the printer's drawing and printing libraries,
// keeps the printer's data block in the registry, reads the document named on the command line,
// parses it and prints every label as a job of its own, then ends.
//
// Exit code: 1 when the document is missing, empty, short-read or does not parse (nothing printed);
// 2 when a print job could not be written; otherwise 0.

#include "glyphcast/app/AppShell.h"
#include "platform/printing/CRegistryManager.h"
#include "platform/printing/YInterface.h"
#include "platform/printing/YPrintInterface.h"

#include <string>
#include <vector>

namespace glyphcast {

// The hidden main window, owner of the outside interfaces.
class CScriptingWnd : public ShellFrameWindow {
public:
    CScriptingWnd();
    ~CScriptingWnd() override;

    void InitDrawingInterfaces();
    void OpenRegistry();

    printing::YInterface* GetDrawingInterface() const { return drawing_; }
    printing::YPrintInterface* GetPrintInterface() const { return printing_; }
    printing::CRegistryManager* GetRegistryManager() const { return registry_; }

private:
    printing::YPrintInterface* printing_ = nullptr;
    printing::YInterface* drawing_ = nullptr;
    printing::CRegistryManager* registry_ = nullptr;
};

class CGlyphcastApp : public ShellApplication {
public:
    static constexpr int kDocumentError = 1;
    static constexpr int kPrintError = 2;
    // Every label was printed, but not all of what it holds (an object beyond the largest page).
    static constexpr int kPrintIncomplete = 3;

    CGlyphcastApp();
    ~CGlyphcastApp() override;

    bool InitInstance() override;
    int ExitInstance() override;

    void SaveYglDataToRegistry(bool orientation, bool status);
    void InstallNoOpCallbacks();
    void RenderTestLabel();

private:
    void RenderDocument(std::vector<char>&& text);
    // Names the document (and where in it, ":LINE" or empty) and why it is refused on stderr; exit code 1.
    void RefuseDocument(const std::string& where, const std::string& reason);
    void NotePrintFailure(const std::string& reason);

    int documentError_ = 0;
    printing::YInterface* drawing_ = nullptr;
    CScriptingWnd* mainWindow_ = nullptr;
    bool printFailed_ = false;
    bool printIncomplete_ = false;
};

}  // namespace glyphcast
