#include "barcodes/databar/DataBarWidths.h"

namespace barcodes {

namespace {

// n choose r.
int Combinations(int n, int r) {
  if (r < 0 || n < r) return 0;
  long long result = 1;
  for (int i = 1; i <= r; ++i) result = result * (n - r + i) / i;
  return static_cast<int>(result);
}

}  // namespace

// The standard's width-finding procedure: for each element but the last, the smallest width whose
// count of remaining combinations passes the value.
void DataBarElementWidths(int value, int n, int elements, int maxWidth, bool noNarrow, int* widths) {
  int narrowMask = 0;
  int bar = 0;
  for (; bar < elements - 1; ++bar) {
    int width = 1;
    int subValue = 0;
    for (narrowMask |= 1 << bar;; ++width, narrowMask &= ~(1 << bar)) {
      subValue = Combinations(n - width - 1, elements - bar - 2);
      if (!noNarrow && narrowMask == 0 && n - width - (elements - bar - 1) >= elements - bar - 1)
        subValue -= Combinations(n - width - (elements - bar), elements - bar - 2);
      if (elements - bar - 1 > 1) {
        int lessValue = 0;
        for (int widest = n - width - (elements - bar - 2); widest > maxWidth; --widest)
          lessValue += Combinations(n - width - widest - 1, elements - bar - 3);
        subValue -= lessValue * (elements - 1 - bar);
      } else if (n - width > maxWidth) {
        --subValue;
      }
      value -= subValue;
      // a value past the last combination stops at the widest width left rather than running on
      if (value < 0 || width >= n - (elements - bar - 1)) break;
    }
    value += subValue;
    n -= width;
    widths[bar] = width;
  }
  widths[bar] = n;
}

int PowerOf3(int exponent, int m) {
  int v = 1;
  for (int i = 0; i < exponent; ++i) v = v * 3 % m;
  return v;
}

}  // namespace barcodes
