#pragma once
// Whole-number geometry that saturates at the ends of the int range instead of overflowing.

#include <climits>
#include <cmath>

namespace printing {

// A double truncated towards zero into the int range; NaN gives 0.
inline int saturatedInt(double value) {
    if (std::isnan(value)) return 0;
    if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(value);
}

inline int saturatedSum(int a, int b) {
    return saturatedInt(static_cast<double>(a) + b);
}
inline int saturatedDifference(int a, int b) {
    return saturatedInt(static_cast<double>(a) - b);
}

}  // namespace printing
