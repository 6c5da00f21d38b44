// The linear symbologies of Aztec Mesa. EAN-13, Code 39, Interleaved 2 of 5 and Code 93 come from the
// library's encoders, the two-width ones read back at one module a narrow element and two a wide one;
// Code 128 has code-set rules of its own here.

#include "barcodes/aztec/MesaLinear.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "barcodes/core/BarcodeContext.h"
#include "barcodes/linear/Code128Table.h"
#include "barcodes/linear/Code39Alphabet.h"
#include "barcodes/linear/LinearEncoders.h"
#include "barcodes/upcean/UpcEanEncoders.h"

namespace barcodes {

namespace {

// The function characters as bytes of the text.
constexpr unsigned char kMesaFnc1 = 0x80, kMesaFnc4 = 0x83;

bool IsDigitByte(unsigned char c) {
    return c >= '0' && c <= '9';
}

// round(a / b), halves up, the quotient in single precision.
int RoundedQuotient(int a, int b) {
    return static_cast<int>(std::floor(static_cast<float>(a) / static_cast<float>(b) + 0.5f));
}

// The bar row from a module buffer: narrow runs (`narrow` bits) become one module, wide runs two.
void BarRowFromModules(const ModuleBuffer& m, int narrow, MesaLinear& linear) {
    int end = m.Count();
    while (end > 0 && !m.Module(end - 1)) --end;
    std::vector<unsigned char> row(1, 0);
    bool bar = true;
    m.ForEachRun(0, end, [&](int run) {
        const int modules = narrow == 1 ? run : run == ModuleBuffer::kWideUnits ? 2 : 1;
        row.insert(row.end(), static_cast<std::size_t>(modules), bar ? 1 : 0);
        bar = !bar;
    });
    row.push_back(0);
    linear.width = static_cast<int>(row.size());
    linear.barRow = std::move(row);
}

void AddPairs(MesaLinear& linear, int x, int mark) {
    linear.references.push_back({x, 0});
    linear.references.push_back({x + 1, 1});
    if (mark > 0 && mark < linear.width - 1) linear.referenceRow[mark] = 1;
}

bool EncodeEan13(const std::string& text, MesaLinear& linear) {
    if (text.size() > 12 || !std::all_of(text.begin(), text.end(), [](char c) { return IsDigitByte(c); })) return false;
    BarcodeContext scratch;
    const std::string digits = std::string(12 - text.size(), '0') + text;
    if (!barcodes::EncodeEan13(scratch, std::u16string(digits.begin(), digits.end()))) return false;
    BarRowFromModules(scratch.modules, 1, linear);
    linear.referenceRow.assign(static_cast<std::size_t>(linear.width), 0);
    linear.references = {{17, 1}, {18, 0}, {47, 1}, {48, 0}, {49, 1}, {78, 0}, {79, 1}};
    for (int mark : {17, 49, 79}) linear.referenceRow[mark] = 1;
    return true;
}

bool EncodeCode39(const std::string& text, MesaLinear& linear) {
    const auto inAlphabet = [](char ch) {
        return kCode39Alphabet.find(static_cast<char16_t>(static_cast<unsigned char>(ch))) != std::u16string_view::npos;
    };
    if (text.empty() || !std::all_of(text.begin(), text.end(), inAlphabet)) return false;
    BarcodeContext scratch;
    std::u16string work(text.begin(), text.end());
    if (!barcodes::EncodeCode39(scratch, work, 0)) return false;
    BarRowFromModules(scratch.modules, ModuleBuffer::kNarrowUnits, linear);
    const int n = static_cast<int>(text.size());
    linear.referenceRow.assign(static_cast<std::size_t>(linear.width), 0);
    linear.references = {{12, 1}};
    const int k = (n + 1) / 2;
    for (int i = 0; i <= k; ++i) {
        const int x = 13 * (RoundedQuotient(n * i, k) + 1);
        AddPairs(linear, x, x + 1);
    }
    return true;
}

bool EncodeInterleaved2of5(const std::string& text, char kind, MesaLinear& linear) {
    if (!std::all_of(text.begin(), text.end(), [](char c) { return IsDigitByte(c); })) return false;
    if (text.size() + text.size() % 2 < 4) return false;
    BarcodeContext scratch;
    std::u16string work(text.begin(), text.end());
    if (!barcodes::EncodeInterleaved2of5(scratch, work, 0)) return false;  // an odd count gains a "0"
    BarRowFromModules(scratch.modules, ModuleBuffer::kNarrowUnits, linear);
    const int pairs = static_cast<int>(work.size()) / 2;
    linear.referenceRow.assign(static_cast<std::size_t>(linear.width), 0);
    linear.references = {{pairs == 2 ? 3 : 17, 1}};
    const int d = pairs == 2 ? 0 : 1;
    const int k = (pairs - d) / 2;
    for (int i = 0; i <= k; ++i) {
        const int x = 14 * d + 4 + 28 * i;
        AddPairs(linear, x, x + 1);
    }
    if (kind == 'B') {
        linear.solidBearer.assign(static_cast<std::size_t>(linear.width), 0);
        std::fill(linear.solidBearer.begin() + 1, linear.solidBearer.end() - 1, 1);
        linear.notchedBearer = linear.solidBearer;
        for (std::size_t i = 1; i < linear.references.size(); i += 2) {
            const int x = linear.references[i].column;  // (x, 0): light at x - 1 and x
            linear.notchedBearer[x - 1] = linear.notchedBearer[x] = 0;
        }
    }
    return true;
}

bool EncodeCode93(const std::string& text, MesaLinear& linear) {
    if (std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 128; }))
        return false;
    BarcodeContext scratch;
    std::u16string work(text.begin(), text.end());
    if (!EncodeCode93FullAscii(scratch, work, 1)) return false;
    BarRowFromModules(scratch.modules, 1, linear);
    const int l = (linear.width - 3) / 9;  // start, data, C, K and stop characters
    linear.referenceRow.assign(static_cast<std::size_t>(linear.width), 0);
    linear.references = {{8, 1}};
    const int k = (l + 1) / 4;
    for (int i = 0; i <= k; ++i) {
        const int x = 9 * RoundedQuotient((l - 2) * i, k);
        AddPairs(linear, x + 9, x + 10);
    }
    return true;
}

bool EncodeCode128(const std::string& text, MesaLinear& linear) {
    const std::vector<int> values = MesaCode128Values(text);
    if (values.empty()) return false;
    const int o = static_cast<int>(values.size());
    if (11 * o + 4 > kMesaMaxWidth) return false;
    ModuleBuffer modules;
    modules.Clear();
    for (int v : values) modules.AppendBits(Code128Modules(v));
    BarRowFromModules(modules, 1, linear);
    linear.referenceRow.assign(static_cast<std::size_t>(linear.width), 0);
    linear.references = {{10, 1}};
    const int k = o / 3;
    for (int i = 0; i <= k; ++i) {
        const int x = 11 * RoundedQuotient((o - 2) * i, k);
        AddPairs(linear, x + 11, x + 12);
    }
    return true;
}

// Digits available from pos: two for each digit pair or FNC1, and one more for a single digit.
int MesaCountDigits(const std::string& t, std::size_t pos) {
    int n = 0;
    for (;;) {
        if (pos + 1 < t.size() && IsDigitByte(t[pos]) && IsDigitByte(t[pos + 1])) {
            n += 2, pos += 2;
        } else if (pos < t.size() && static_cast<unsigned char>(t[pos]) == kMesaFnc1) {
            n += 2, ++pos;
        } else {
            break;
        }
    }
    return pos < t.size() && IsDigitByte(t[pos]) ? n + 1 : n;
}

bool IsControl(unsigned char c) {
    return c < 32;
}
bool IsLowerSet(unsigned char c) {
    return c >= 96 && c <= 127;
}

// Whether a control character comes before any character of 96..127 from pos on.
bool ControlComesFirst(const std::string& t, std::size_t pos) {
    for (; pos < t.size(); ++pos) {
        const auto c = static_cast<unsigned char>(t[pos]);
        if (IsControl(c)) return true;
        if (IsLowerSet(c)) return false;
    }
    return false;
}

}  // namespace

char MesaKind(int subtype) {
    switch (subtype) {
        case 3:
            return 'U';
        case 5:
            return '3';
        case 7:
            return 'I';
        case 8:
            return '1';
        case 12:
            return '9';
        case 32:
            return 'B';
        default:
            return 0;
    }
}

std::vector<int> MesaCode128Values(const std::string& t) {
    enum Set { A, B, C } set;
    std::vector<int> v;
    if (MesaCountDigits(t, 0) >= 2)
        set = C, v.push_back(kCode128StartC);
    else if (ControlComesFirst(t, 0))
        set = A, v.push_back(kCode128StartA);
    else
        set = B, v.push_back(kCode128StartB);
    constexpr int kShift = 98;
    for (std::size_t i = 0; i < t.size();) {
        const auto c = static_cast<unsigned char>(t[i]);
        if (set == C) {
            if (MesaCountDigits(t, i) < 2) {
                set = ControlComesFirst(t, i) ? A : B;
                v.push_back(set == A ? kCode128CodeA : kCode128CodeB);
            } else if (c == kMesaFnc1) {
                v.push_back(kCode128Fnc1), ++i;
            } else {
                v.push_back((c - '0') * 10 + (t[i + 1] - '0')), i += 2;
            }
            continue;
        }
        if (const int digits = MesaCountDigits(t, i); digits >= 4 && digits % 2 == 0) {
            set = C;
            v.push_back(kCode128CodeC);
            continue;
        }
        ++i;
        if (c >= kMesaFnc1 && c <= kMesaFnc4) {
            static constexpr int kFunctions[2][4] = {{102, 97, 96, 101}, {102, 97, 96, 100}};
            v.push_back(kFunctions[set][c - kMesaFnc1]);
        } else if (c >= 128) {
            return {};
        } else if (set == A && IsLowerSet(c)) {
            // Another such character before any control character: latch, else shift just this one.
            const bool latch =
                std::any_of(t.begin() + static_cast<long>(i), t.end(), [](char x) { return IsLowerSet(x); }) &&
                !ControlComesFirst(t, i);
            if (latch)
                set = B, v.push_back(kCode128CodeB);
            else
                v.push_back(kShift);
            v.push_back(c - 32);
        } else if (set == B && IsControl(c)) {
            const bool latch = ControlComesFirst(t, i);
            if (latch)
                set = A, v.push_back(kCode128CodeA);
            else
                v.push_back(kShift);
            v.push_back(c + 64);
        } else {
            v.push_back(IsControl(c) ? c + 64 : c - 32);
        }
    }
    int sum = v[0];
    for (std::size_t k = 1; k < v.size(); ++k) sum += static_cast<int>(k) * v[k];
    v.push_back(sum % 103);
    v.push_back(kCode128Stop);
    return v;
}

bool MesaEncodeLinear(char kind, const std::string& text, MesaLinear& linear) {
    linear = MesaLinear{};
    bool ok;
    switch (kind) {
        case 'U':
            ok = EncodeEan13(text, linear);
            break;
        case '3':
            ok = EncodeCode39(text, linear);
            break;
        case 'I':
        case 'B':
            ok = EncodeInterleaved2of5(text, kind, linear);
            break;
        case '1':
            ok = EncodeCode128(text, linear);
            break;
        case '9':
            ok = EncodeCode93(text, linear);
            break;
        default:
            ok = false;
            break;
    }
    if (!ok || linear.width > kMesaMaxWidth) return false;
    // Reference columns lie between the two light border columns.
    for (const MesaReference& r : linear.references)
        if (r.column < 1 || r.column > linear.width - 2) return false;
    std::stable_sort(linear.references.begin(), linear.references.end(),
                     [](const MesaReference& a, const MesaReference& b) { return a.column < b.column; });
    return true;
}

}  // namespace barcodes
