#pragma once

// A small application shell: one application object per program whose start-up hook does the work.
// Run calls InitInstance; when it answers false there is no message loop and Run goes straight to
// ExitInstance, whose result is the exit code. The frame window is hidden and only holds what its
// owner puts in it: there is no display.

#include <string>

namespace glyphcast {

class ShellFrameWindow {
public:
    // The overlapped-window style: caption, system menu, sizing frame, minimise and maximise boxes.
    static constexpr unsigned long kOverlappedWindow = 0x00CF0000;

    virtual ~ShellFrameWindow() = default;

    bool Create(const wchar_t* windowClass, const std::wstring& title, unsigned long style);
    void ShowWindow(int show) { visible_ = show != 0; }
    void DestroyWindow() { created_ = false; }

    const std::wstring& Title() const { return title_; }
    bool IsVisible() const { return created_ && visible_; }

private:
    std::wstring title_;
    unsigned long style_ = 0;
    bool created_ = false;
    bool visible_ = false;
};

class ShellApplication {
public:
    virtual ~ShellApplication() = default;

    // The command line without the program name: the arguments joined by single spaces.
    int Run(int argc, char** argv);

    virtual bool InitInstance() { return false; }
    virtual int ExitInstance() { return 0; }

    const std::wstring& CommandLine() const { return commandLine_; }
    void SetAppName(const std::wstring& name) { appName_ = name; }
    const std::wstring& AppName() const { return appName_; }
    ShellFrameWindow* MainWindow() const { return mainWindow_; }
    void SetMainWindow(ShellFrameWindow* window) { mainWindow_ = window; }

private:
    std::wstring commandLine_;
    std::wstring appName_;
    ShellFrameWindow* mainWindow_ = nullptr;
};

}  // namespace glyphcast
