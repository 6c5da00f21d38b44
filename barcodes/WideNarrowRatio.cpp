#include "barcodes/WideNarrowRatio.h"

namespace barcodes {

namespace {

bool IsTenths(int ratio) {
    return ratio == 20 || ratio == 25 || ratio == 30;
}

}  // namespace

bool IsValidRatio(int ratio) {
    if (ratio == 0 || IsTenths(ratio)) return true;
    const int nn = ratio / 100, mm = ratio % 100;
    return ratio > 0 && nn >= 1 && nn <= 15 && mm >= 1 && mm <= 10;
}

int WideElementWidth(int module, int ratio) {
    if (ratio == 0) ratio = 30;
    if (IsTenths(ratio)) return module * ratio / 10;
    const int mm = ratio % 100;
    return mm <= 0 ? 0 : module * (ratio / 100) / mm;
}

}  // namespace barcodes
