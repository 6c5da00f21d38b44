#include "platform/printing/PrinterSettings.h"

#include "platform/fs/PrinterFileSystem.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace printing {

namespace {

constexpr int kMinDpi = 100;
constexpr int kMaxDpi = 1200;

std::string_view env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string_view(v) : std::string_view();
}

}  // namespace

PrinterSettings PrinterSettings::fromEnvironment() {
    PrinterSettings s;
    if (const auto dpi = env("GLYPHCAST_DPI"); !dpi.empty()) {
        int value = 0;
        const auto [end, ec] = std::from_chars(dpi.data(), dpi.data() + dpi.size(), value);
        if (ec == std::errc() && end == dpi.data() + dpi.size() && value >= kMinDpi && value <= kMaxDpi)
            s.dpi = value;
        else
            s.problems.push_back("GLYPHCAST_DPI=" + std::string(dpi) +
                                 " is not a resolution from 100 to 1200; using 300");
    }
    const auto out = env("GLYPHCAST_OUT");
    s.outputDir = out.empty() ? std::filesystem::path(platform::fs::printerRoot()) / "out" : std::filesystem::path(out);
    if (const auto format = env("GLYPHCAST_FORMAT"); !format.empty()) {
        std::size_t pos = 0;
        while (pos <= format.size()) {
            auto end = format.find_first_of(",+ ", pos);
            if (end == std::string_view::npos) end = format.size();
            const auto word = format.substr(pos, end - pos);
            // Every job is a PNG already; naming it is accepted for clarity.
            if (const JobFormat* named = findJobFormat(word)) {
                if (std::find(s.formats.begin(), s.formats.end(), named) == s.formats.end()) s.formats.push_back(named);
            } else if (!word.empty()) {
                s.problems.push_back("GLYPHCAST_FORMAT names the unknown format \"" + std::string(word) +
                                     "\"; writing png");
            }
            pos = end + 1;
        }
    }
    return s;
}

const PrinterSettings& PrinterSettings::current() {
    static const PrinterSettings settings = [] {
        PrinterSettings s = fromEnvironment();
        for (const auto& p : s.problems) std::fprintf(stderr, "printer: %s\n", p.c_str());
        return s;
    }();
    return settings;
}

}  // namespace printing
