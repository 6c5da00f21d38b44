// The character modes of Aztec Code and the cheapest plan of latches and shifts through them.

#include <algorithm>
#include <array>
#include <string>

#include "barcodes/aztec/AztecEncoder.h"

namespace barcodes {

namespace {

constexpr int kUnreachable = 30000;

// Latches from the row's mode to the column's: bits (binary ones with their 5-bit length field) and
// the plan letters.
constexpr int kLatchBits[5][kAztecModes] = {
    {0, 5, 5, 10, 5, 10}, {10, 0, 5, 10, 5, 10}, {5, 5, 0, 5, 10, 10}, {5, 10, 10, 0, 10, 15}, {4, 9, 9, 14, 0, 14},
};
constexpr const char* kLatchSteps[5][kAztecModes] = {
    {"", "L", "M", "MP", "D", "B"},    {"MU", "", "M", "MP", "D", "B"},    {"U", "L", "", "P", "UD", "B"},
    {"U", "UL", "UM", "", "UD", "UB"}, {"U", "UL", "UM", "UMP", "", "UB"},
};
constexpr auto kLatchLetters = [] {
    std::array<std::array<std::size_t, kAztecModes>, 5> counts{};
    for (int from = 0; from < 5; ++from)
        for (int to = 0; to < kAztecModes; ++to)
            counts[from][to] = std::char_traits<char>::length(kLatchSteps[from][to]);
    return counts;
}();
constexpr const char* kReturnLetters[] = {"U", "L", "M"};
constexpr int kCharBits[kAztecModes] = {5, 5, 5, 5, 4, 8};

// A binary shift ends in the mode it was taken from; from Punct and Digit it went through Upper.
int BinaryReturn(int source) {
    return source <= kAztecMixed ? source : kAztecUpper;
}

// A state's last step is kept in the state until a later step goes on from it: most steps are
// overtaken by cheaper ones before that, and never stored.
struct PlanState {
    int cost = kUnreachable;
    int count = 0;
    int node = 0;
    std::size_t length = 0;         // of the plan text up to the last step
    const char* letters = nullptr;  // the last step when it is not stored yet: after node, ...
    int stepCount = 0;              // ... with this count before it
};

int Digits(int n) {
    int digits = 1;
    while (n >= 10) n /= 10, ++digits;
    return digits;
}

class Planner {
public:
    // The steps live in the work's list, kept from plan to plan: fresh memory for a long text cost more
    // than the planning itself.
    Planner(int characters, std::vector<AztecPlanNode>& nodes) : nodes_(nodes) {
        // A few latches and shifts a character; the list only grows, and is written before it is read.
        const std::size_t room = static_cast<std::size_t>(characters) * 6 + 16;
        if (nodes_.size() < room) nodes_.resize(room);
        nodes_[0] = AztecPlanNode{-1, 0, ""};
        used_ = 1;
    }

    // to becomes from followed by its pending count and the letters, the count started again; written
    // in place (to may be from), as a copy of the whole state cost more than the step.
    void Step(PlanState& to, PlanState& from, const char* letters, std::size_t letterCount, int cost) {
        const int node = Store(from), count = from.count;
        const std::size_t length = from.length + (count == 0 ? 0 : count < 10 ? 1 : Digits(count)) + letterCount;
        to.cost = cost;
        to.count = 0;
        to.node = node;
        to.length = length;
        to.letters = letters;
        to.stepCount = count;
    }

    // The plan text, written from its end: the state knows its length.
    std::string Text(PlanState state) {
        const int last = Store(state);
        const std::size_t length = state.length + (state.count > 0 ? Digits(state.count) : 0);
        std::string text(length, '\0');
        std::size_t at = length;
        auto count = [&](int n) {
            if (n > 0)
                for (; n > 0; n /= 10) text[--at] = static_cast<char>('0' + n % 10);
        };
        count(state.count);
        for (int n = last; n > 0; n = nodes_[n].parent) {
            const char* letters = nodes_[n].letters;
            const std::size_t letterCount = std::char_traits<char>::length(letters);
            at -= letterCount;
            std::copy(letters, letters + letterCount, text.begin() + static_cast<std::ptrdiff_t>(at));
            count(nodes_[n].count);
        }
        return text;
    }

private:
    // The state's last step stored: its node.
    int Store(PlanState& state) {
        if (state.letters != nullptr) {
            if (used_ == nodes_.size()) nodes_.resize(2 * used_);
            nodes_[used_] = AztecPlanNode{state.node, state.stepCount, state.letters};
            state.node = static_cast<int>(used_++);
            state.letters = nullptr;
        }
        return state.node;
    }

    std::vector<AztecPlanNode>& nodes_;
    std::size_t used_ = 0;
};

// The code of every byte in each character mode (0: none), and Punct's codes of the four pairs.
struct CodeTable {
    std::uint8_t code[kAztecBinary][256] = {};
    std::uint8_t pair[4] = {2, 3, 4, 5};
    constexpr CodeTable() {
        for (int c = 'A'; c <= 'Z'; ++c) code[kAztecUpper][c] = static_cast<std::uint8_t>(c - 'A' + 2);
        for (int c = 'a'; c <= 'z'; ++c) code[kAztecLower][c] = static_cast<std::uint8_t>(c - 'a' + 2);
        for (int c = 1; c <= 13; ++c) code[kAztecMixed][c] = static_cast<std::uint8_t>(c + 1);
        for (int c = 27; c <= 31; ++c) code[kAztecMixed][c] = static_cast<std::uint8_t>(c - 12);
        const char mixed[] = "@\\^_`|~\x7f";
        for (int i = 0; mixed[i] != 0; ++i)
            code[kAztecMixed][static_cast<unsigned char>(mixed[i])] = static_cast<std::uint8_t>(20 + i);
        code[kAztecPunct][int{'\r'}] = 1;
        const char punct[] = "!\"#$%&'()*+,-./:;<=>?[]{}";
        for (int i = 0; punct[i] != 0; ++i)
            code[kAztecPunct][static_cast<unsigned char>(punct[i])] = static_cast<std::uint8_t>(6 + i);
        for (int c = '0'; c <= '9'; ++c) code[kAztecDigit][c] = static_cast<std::uint8_t>(c - '0' + 2);
        code[kAztecDigit][int{','}] = 12;
        code[kAztecDigit][int{'.'}] = 13;
        for (int m : {kAztecUpper, kAztecLower, kAztecMixed, kAztecDigit}) code[m][int{' '}] = 1;
    }
};
constexpr CodeTable kCodes;

// For every character (the bytes and the four pairs) in every mode: the bits it costs and the characters
// it counts (0 bits: the mode cannot carry it), and whether a shift to Upper or Punct carries it.
struct CharCosts {
    std::uint8_t bits[kAztecPairBase + 4][kAztecModes] = {};
    std::uint8_t count[kAztecPairBase + 4][kAztecModes] = {};
    bool upper[kAztecPairBase + 4] = {};
    bool punct[kAztecPairBase + 4] = {};
    constexpr CharCosts() {
        constexpr char kPairs[4][2] = {{'\r', '\n'}, {'.', ' '}, {',', ' '}, {':', ' '}};
        for (int c = 0; c < kAztecPairBase + 4; ++c)
            for (int mode = 0; mode < kAztecModes; ++mode) {
                if (c >= kAztecPairBase) {
                    const char* pair = kPairs[c - kAztecPairBase];
                    if (mode == kAztecPunct) {
                        bits[c][mode] = kCharBits[mode], count[c][mode] = 1;
                    } else if (mode == kAztecBinary || (kCodes.code[mode][static_cast<unsigned char>(pair[0])] != 0 &&
                                                        kCodes.code[mode][static_cast<unsigned char>(pair[1])] != 0)) {
                        bits[c][mode] = static_cast<std::uint8_t>(2 * kCharBits[mode]), count[c][mode] = 2;
                    }
                } else if (mode == kAztecBinary || kCodes.code[mode][c] != 0) {
                    bits[c][mode] = kCharBits[mode], count[c][mode] = 1;
                }
            }
        for (int c = 0; c < kAztecPairBase; ++c) {
            upper[c] = kCodes.code[kAztecUpper][c] != 0;
            punct[c] = kCodes.code[kAztecPunct][c] != 0;
        }
        for (int p = 0; p < 4; ++p) punct[kAztecPairBase + p] = kCodes.pair[p] != 0;
    }
};
constexpr CharCosts kCosts;

// The latches from every character mode to every other, each seeing the ones made before it.
void Latches(Planner& planner, std::array<PlanState, kAztecModes>& states, int& binaryReturn) {
    for (int from = 0; from <= kAztecDigit; ++from) {
        const int base = states[from].cost;  // a step from the state leaves its cost
        if (base >= kUnreachable) continue;
        for (int to = 0; to < kAztecModes; ++to) {
            if (to == from) continue;
            const int cost = base + kLatchBits[from][to];
            if (cost >= states[to].cost) continue;
            planner.Step(states[to], states[from], kLatchSteps[from][to], kLatchLetters[from][to], cost);
            if (to == kAztecBinary) binaryReturn = BinaryReturn(from);
        }
    }
}

// The state of one mode after the character: false when its plan text grows too long.
bool Carry(Planner& planner, PlanState& state, int mode, int character, int& cheapest) {
    if (state.cost >= kUnreachable) return true;
    const int bits = kCosts.bits[character][mode], count = kCosts.count[character][mode];
    int cost = kUnreachable;
    if (bits != 0) {
        cost = state.cost + bits;
        // The long length field, once a run reaches 32 bytes.
        if (mode == kAztecBinary && state.count < 32 && state.count + count >= 32) cost += 11;
    }
    const char* shift = nullptr;
    if (mode != kAztecPunct && mode != kAztecBinary) {
        const int shiftCost = state.cost + (mode == kAztecDigit ? 9 : 10);
        if ((mode == kAztecLower || mode == kAztecDigit) && kCosts.upper[character] && shiftCost < cost)
            cost = shiftCost, shift = "u";
        if (kCosts.punct[character] && shiftCost < cost) cost = shiftCost, shift = "p";
    }
    if (shift != nullptr) {
        planner.Step(state, state, shift, 1, cost);
    } else if (bits != 0) {
        state.cost = cost;
        state.count += count;
    } else {
        state.cost = kUnreachable;
        return true;
    }
    if (state.cost < kUnreachable && state.length > kAztecMaxPlanText) return false;
    cheapest = std::min(cheapest, state.cost);
    return true;
}

}  // namespace

int AztecNextChar(const AztecRequest& r, int& pos) {
    if (pos >= r.count) return -1;
    const int c = r.text[pos++];
    if (pos < r.count) {
        const int next = r.text[pos];
        int pair = -1;
        if (c == '\r' && next == '\n')
            pair = 0;
        else if (next == ' ' && c == '.')
            pair = 1;
        else if (next == ' ' && c == ',')
            pair = 2;
        else if (next == ' ' && c == ':')
            pair = 3;
        if (pair >= 0) {
            ++pos;
            return kAztecPairBase + pair;
        }
    }
    return c;
}

int AztecCharCode(int mode, int c) {
    if (mode < 0 || mode >= kAztecBinary || c < 0) return 0;
    if (c >= kAztecPairBase) return mode == kAztecPunct && c < kAztecPairBase + 4 ? kCodes.pair[c - kAztecPairBase] : 0;
    return c < 256 ? kCodes.code[mode][c] : 0;
}

bool AztecPlanModes(const AztecRequest& request, AztecWork& work, int limitBits) {
    Planner planner(request.count, work.planNodes);
    std::array<PlanState, kAztecModes> states{};
    states[kAztecUpper].cost = 0;
    int binaryReturn = kAztecUpper;
    int pos = 0;
    int cheapest = 0;
    for (int character = AztecNextChar(request, pos); character >= 0; character = AztecNextChar(request, pos)) {
        if (cheapest >= limitBits) return false;

        // A binary run that is cheaper than the mode it returns to ends there, at no cost.
        PlanState& binary = states[kAztecBinary];
        if (binary.cost < kUnreachable && binary.cost < states[binaryReturn].cost) {
            planner.Step(states[binaryReturn], binary, kReturnLetters[binaryReturn], 1, binary.cost);
        }

        // Latches, each seeing the ones made before it.
        Latches(planner, states, binaryReturn);

        // Each mode carries the character itself, or a shift to Upper or Punct carries it where that is
        // cheaper, or the mode is lost: each mode in place, from its own state before the character.
        cheapest = kUnreachable;
        for (int mode = 0; mode < kAztecModes; ++mode)
            if (!Carry(planner, states[mode], mode, character, cheapest)) return false;
    }
    const auto best = std::min_element(states.begin(), states.end(),
                                       [](const PlanState& a, const PlanState& b) { return a.cost < b.cost; });
    if (best->cost >= limitBits) return false;
    work.plan = planner.Text(*best);
    work.dataBits = best->cost;
    return work.plan.size() <= kAztecMaxPlanText;
}

}  // namespace barcodes
