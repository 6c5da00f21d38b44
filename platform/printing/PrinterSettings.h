#pragma once
// What the printer is: its resolution, where its print jobs go and in which formats. Read once
// from the environment: GLYPHCAST_DPI (dots per inch, 100 to 1200, default 300), GLYPHCAST_OUT (the
// job folder, default `<printer root>/out`) and GLYPHCAST_FORMAT (the formats of JobFormats.h by
// extension, separated by ",", "+" or " ": "png", or "png,pdf" / "pdf" for a PDF at true size beside
// every PNG).

#include "platform/printing/JobFormats.h"

#include <filesystem>
#include <string>
#include <vector>

namespace printing {

struct PrinterSettings {
    int dpi = 300;
    std::filesystem::path outputDir;
    // The formats every job is written in (rows of kJobFormats), a PNG first.
    std::vector<const JobFormat*> formats{&kJobFormats[0]};
    float mediaWidthInches = 4.0f;
    // One text per setting that was refused, with what was used instead.
    std::vector<std::string> problems;

    static PrinterSettings fromEnvironment();
    // The settings of this process, read on first use; refused settings are reported on stderr once.
    static const PrinterSettings& current();
};

}  // namespace printing
