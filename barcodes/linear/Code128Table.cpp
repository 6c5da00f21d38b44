#include "barcodes/linear/Code128Table.h"

#include <array>

#include "barcodes/linear/LinearEncoders.h"

namespace barcodes {

namespace {

// Element widths in modules, bar first (ISO/IEC 15417, table 1).
constexpr const char* kWidths[107] = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312",  "132212", "221213", "221312",
    "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211",  "221132", "221231", "213212",
    "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211",  "212123", "212321", "232121",
    "111323", "131123", "131321", "112313", "132113", "132311", "211313", "231113",  "231311", "112133", "112331",
    "132131", "113123", "113321", "133121", "313121", "211331", "231131", "213113",  "213311", "213131", "311123",
    "311321", "331121", "312113", "312311", "332111", "314111", "221411", "431111",  "111224", "111422", "121124",
    "121421", "141122", "141221", "112214", "112412", "122114", "122411", "142112",  "142211", "241211", "221114",
    "413111", "241112", "134111", "111242", "121142", "121241", "114212", "124112",  "124211", "411212", "421112",
    "421211", "212141", "214121", "412121", "111143", "111341", "131141", "114113",  "114311", "411113", "411311",
    "113141", "114131", "311141", "411131", "211412", "211214", "211232", "2331112",
};

constexpr Code128Pattern FromWidths(const char* widths) {
    Code128Pattern p{0, 0};
    bool bar = true;
    for (const char* w = widths; *w != '\0'; ++w, bar = !bar)
        for (int i = 0; i < *w - '0'; ++i, ++p.count) p.modules = static_cast<std::uint16_t>((p.modules << 1) | bar);
    return p;
}

constexpr std::array<Code128Pattern, 107> MakeTable() {
    std::array<Code128Pattern, 107> table{};
    for (int v = 0; v < 107; ++v) table[v] = FromWidths(kWidths[v]);
    return table;
}

constexpr std::array<Code128Pattern, 107> kTable = MakeTable();
static_assert(kTable[0].count == 11 && kTable[kCode128Stop].count == 13);

constexpr std::array<ModuleBits, 107> MakeModules() {
    std::array<ModuleBits, 107> table{};
    for (int v = 0; v < 107; ++v) table[v] = ModuleBuffer::MsbFirstBits(kTable[v].modules, kTable[v].count);
    return table;
}

// The value of a function character in set A or B, or -1.
int FunctionValue(char16_t c, bool setA) {
    switch (c) {
        case kShift:
            return 98;
        case kFnc1:
            return kCode128Fnc1;
        case kFnc2:
            return 97;
        case kFnc3:
            return 96;
        case kFnc4:
            return setA ? 101 : 100;
        default:
            return -1;
    }
}

}  // namespace

int Code128ValueInA(char16_t c) {
    if (c >= kShift && c <= kFnc4) return FunctionValue(c, true);
    if (c < 0x20) return c + 64;
    if (c <= 0x5F) return c - 32;
    return -1;
}

// Only ASCII space to DEL: the values above 95 are function and switch characters, never data.
int Code128ValueInB(char16_t c) {
    if (c >= kShift && c <= kFnc4) return FunctionValue(c, false);
    if (c >= 0x20 && c <= 0x7F) return c - 32;
    return -1;
}

const std::array<ModuleBits, 107> kCode128Modules = MakeModules();

Code128Pattern Code128Character(int value) {
    return kTable[value];
}

}  // namespace barcodes
