// barcode-render: draws one symbol through the barcode library's exported interface onto a white page
// with a quiet zone around it, and writes the page as a PNG.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "barcodes/YBarcodeInterface.h"
#include "platform/gdi/CairoDeviceContext.h"
#include "platform/gdi/Utf16.h"

namespace {

const char kUsage[] =
    "usage: barcode-render --symbology ID --data TEXT [--orientation 0-3] [--dpi 300]\n"
    "                      [--module-width DOTS] [--height DOTS] [--human-readable top|bottom|none]\n"
    "                      [--variant LETTER] [--add-on 0|2|5]\n"
    "                      -o OUT.png\n";

struct Options {
  int symbology = -1;
  std::string data;
  bool haveData = false;
  int orientation = 0;
  int dpi = 300;
  int moduleWidth = 0;  // 0: a hundredth of an inch
  int height = 0;       // 0: half an inch
  int textPlacement = 2;
  int variant = 0;  // the kind of ids 43 and 66, by its letter
  int addOn = 0;
  std::string output;
};

const char* Describe(long error) {
  switch (error) {
    case -1: return "the symbology is unknown or not available";
    case -2: return "the data is too long";
    case -3: return "the human-readable text is too long";
    case -7: return "the check-digit mode is invalid";
    case -9: return "the data cannot be encoded by this symbology";
    case -11: return "the orientation is invalid";
    case -12: return "the text placement is invalid";
    case -13: return "the wide/narrow ratio is invalid";
    case -16: return "the data is empty";
    default: return "the symbol cannot be made";
  }
}

bool ParseInt(const char* text, int low, int high, int& out) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || value < low || value > high) return false;
  out = static_cast<int>(value);
  return true;
}

// Returns 0 when the options are complete, else prints why and returns 2.
int Parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      std::exit(0);
    }
    if (i + 1 >= argc) {
      std::fprintf(stderr, "barcode-render: %s needs a value\n%s", arg.c_str(), kUsage);
      return 2;
    }
    const char* value = argv[++i];
    bool ok = true;
    if (arg == "--symbology") ok = ParseInt(value, 1, 1000, o.symbology);
    else if (arg == "--data") o.data = value, o.haveData = true;
    else if (arg == "--orientation") ok = ParseInt(value, 0, 3, o.orientation);
    else if (arg == "--dpi") ok = ParseInt(value, 50, 2400, o.dpi);
    else if (arg == "--module-width") ok = ParseInt(value, 1, 1000, o.moduleWidth);
    else if (arg == "--height") ok = ParseInt(value, 1, 30000, o.height);
    else if (arg == "--variant") ok = std::strlen(value) == 1, o.variant = static_cast<unsigned char>(value[0]);
    else if (arg == "--add-on") ok = ParseInt(value, 0, 5, o.addOn);
    else if (arg == "--human-readable") {
      const std::string v = value;
      ok = v == "top" || v == "bottom" || v == "none";
      o.textPlacement = v == "top" ? 5 : v == "bottom" ? 2 : 0;
    } else if (arg == "-o" || arg == "--output") o.output = value;
    else {
      std::fprintf(stderr, "barcode-render: unknown option %s\n%s", arg.c_str(), kUsage);
      return 2;
    }
    if (!ok) {
      std::fprintf(stderr, "barcode-render: bad value for %s: %s\n", arg.c_str(), value);
      return 2;
    }
  }
  if (o.symbology < 0 || !o.haveData || o.output.empty()) {
    std::fprintf(stderr, "barcode-render: --symbology, --data and -o are required\n%s", kUsage);
    return 2;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (const int status = Parse(argc, argv, o); status != 0) return status;
  const int module = o.moduleWidth > 0 ? o.moduleWidth : std::max(1, o.dpi / 100);
  const int height = o.height > 0 ? o.height : o.dpi / 2;

  YBarcodeInterface api;
  const long handle = api.CreateBarCode(o.symbology, o.variant, o.orientation, 0x000000, module, height, o.textPlacement,
                                        u"", 0, 0, o.addOn, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, o.dpi, o.dpi, 0,
                                        0, 0, 0, 0, 0, 0);
  if (handle == 0) {
    std::fprintf(stderr, "barcode-render: out of memory\n");
    return 1;
  }
  const std::u16string data = gdi::FromUtf8(o.data);

  // Measure on a scratch context of the same resolution, then size the page to the symbol.
  gdi::CairoDeviceContext scratch(1, 1, o.dpi, o.dpi);
  const long size = static_cast<long>(api.GetBarCodeSize(&scratch, handle, data.c_str(), nullptr));
  if (size < 0) {
    std::fprintf(stderr, "barcode-render: %s (error %ld)\n", Describe(size), size);
    api.DeleteBarCode(handle);
    return 1;
  }
  const int w = static_cast<int>(size & 0xFFFF), h = static_cast<int>((size >> 16) & 0xFFFF);
  const int quiet = std::max(10 * module, o.dpi / 10);
  const bool turned = o.orientation % 2 == 1;
  const int pageW = (turned ? h : w) + 2 * quiet, pageH = (turned ? w : h) + 2 * quiet;
  gdi::CairoDeviceContext page(pageW, pageH, o.dpi, o.dpi);

  // Anchor 0 is the outer corner before the symbol's start and above its top edge; where that corner
  // lies on the page depends on the turn.
  const int cornerX[] = {quiet, quiet, quiet + w, quiet + h};
  const int cornerY[] = {quiet, quiet + w, quiet + h, quiet};
  const int drawn = api.DrawBarCodeToHDC(&page, cornerX[o.orientation], cornerY[o.orientation], 0, handle,
                                         data.c_str(), nullptr);
  api.DeleteBarCode(handle);
  if (drawn != 0) {
    std::fprintf(stderr, "barcode-render: %s (error %d)\n", Describe(drawn), drawn);
    return 1;
  }
  if (!page.writePng(o.output)) {
    std::fprintf(stderr, "barcode-render: cannot write %s\n", o.output.c_str());
    return 1;
  }
  return 0;
}
