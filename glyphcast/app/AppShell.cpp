#include "glyphcast/app/AppShell.h"

#include "platform/text/Conversions.h"

namespace glyphcast {

bool ShellFrameWindow::Create(const wchar_t*, const std::wstring& title, unsigned long style) {
    title_ = title;
    style_ = style;
    created_ = true;
    visible_ = false;
    return true;
}

int ShellApplication::Run(int argc, char** argv) {
    std::string line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) line += ' ';
        line += argv[i];
    }
    commandLine_ = platform::text::toWide(line);
    if (InitInstance()) {
        // No message loop: nothing of this shell waits for events.
    }
    return ExitInstance();
}

}  // namespace glyphcast
