// The printing geometry of MaxiCode: hexagons about 1 mm wide (an inch holds 30 of them with 0.4 %
// to spare), rows 1.5 / sqrt(3) of that apart, the symbol kept within 0.905 to 1.015 inch high.

#include "barcodes/maxicode/MaxiCode.h"

#include <cstdint>

extern "C" int SetupMetrics(MaxiCodeMetrics* metrics, int resolutionX, int resolutionY) {
    if (metrics == nullptr) return resolutionX;
    const std::int64_t x = resolutionX, y = resolutionY;
    const std::int64_t px = x * 1004 / 30;
    const std::int64_t py = y == x ? px : y * 1004 / 30;
    const int w = static_cast<int>((px + 500) / 1000);
    int pitch = static_cast<int>((py * 1.5 / 1.73205 + 500) / 1000);
    int height = static_cast<int>((2 * py / 1.73205 + 500) / 1000);
    if (32 * pitch < 0.905 * y) {
        ++pitch, ++height;
    } else if (32 * pitch > 1.015 * y) {
        --pitch, --height;
    }
    *metrics = MaxiCodeMetrics{};
    metrics->height = height + 32 * pitch;
    metrics->width = 30 * w % 16 == 0 ? 30 * w : (30 * w / 16 + 1) * 16;
    metrics->hexWidth = w;
    metrics->hexHeight = height;
    metrics->rowPitch = pitch;
    metrics->halfHexWidth = w / 2;
    return resolutionX;
}
