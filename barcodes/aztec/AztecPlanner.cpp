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

// One step of a plan, kept once and shared by every plan that goes through it.
struct PlanNode {
    int parent;
    int count;            // characters written in the mode before this step (0: none, not written)
    const char* letters;  // a literal of this file
};

struct PlanState {
    int cost = kUnreachable;
    int count = 0;
    int node = 0;
    std::size_t length = 0;  // of the plan text up to node
};

int Digits(int n) {
    int digits = 1;
    while (n >= 10) n /= 10, ++digits;
    return digits;
}

class Planner {
public:
    // The steps live in a list kept from plan to plan: fresh memory for a long text cost more than the
    // planning itself.
    explicit Planner(int characters) : nodes_(KeptNodes()) {
        nodes_.clear();
        nodes_.reserve(static_cast<std::size_t>(characters) * 6 + 16);  // a few latches and shifts a character
        nodes_.push_back(PlanNode{-1, 0, ""});
    }

    // state followed by its pending count and the letters, the count started again.
    PlanState Step(const PlanState& from, const char* letters, std::size_t letterCount, int cost) {
        nodes_.push_back(PlanNode{from.node, from.count, letters});
        PlanState to;
        to.cost = cost;
        to.count = 0;
        to.node = static_cast<int>(nodes_.size()) - 1;
        to.length = from.length + (from.count > 0 ? Digits(from.count) : 0) + letterCount;
        return to;
    }

    std::string Text(const PlanState& state) const {
        std::vector<int> chain;
        for (int n = state.node; n > 0; n = nodes_[n].parent) chain.push_back(n);
        std::string text;
        text.reserve(state.length + 8);
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            if (nodes_[*it].count > 0) text += std::to_string(nodes_[*it].count);
            text += nodes_[*it].letters;
        }
        if (state.count > 0) text += std::to_string(state.count);
        return text;
    }

private:
    static std::vector<PlanNode>& KeptNodes() {
        thread_local std::vector<PlanNode> nodes;
        return nodes;
    }
    std::vector<PlanNode>& nodes_;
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

// Bits and count for the character in the mode, or false when the mode cannot carry it.
bool CharCost(int mode, int character, int& bits, int& count) {
    if (character >= kAztecPairBase) {
        if (mode == kAztecPunct) {
            bits = kCharBits[mode], count = 1;
            return true;
        }
        static constexpr char kPairs[4][2] = {{'\r', '\n'}, {'.', ' '}, {',', ' '}, {':', ' '}};
        const char* pair = kPairs[character - kAztecPairBase];
        if (mode != kAztecBinary && (AztecCharCode(mode, pair[0]) == 0 || AztecCharCode(mode, pair[1]) == 0))
            return false;
        bits = 2 * kCharBits[mode], count = 2;
        return true;
    }
    if (mode != kAztecBinary && AztecCharCode(mode, character) == 0) return false;
    bits = kCharBits[mode], count = 1;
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
    Planner planner(request.count);
    std::array<PlanState, kAztecModes> states{};
    states[kAztecUpper].cost = 0;
    int binaryReturn = kAztecUpper;
    int pos = 0;
    for (int character = AztecNextChar(request, pos); character >= 0; character = AztecNextChar(request, pos)) {
        const auto cheapest = std::min_element(states.begin(), states.end(),
                                               [](const PlanState& a, const PlanState& b) { return a.cost < b.cost; });
        if (cheapest->cost >= limitBits) return false;

        // A binary run that is cheaper than the mode it returns to ends there, at no cost.
        const PlanState& binary = states[kAztecBinary];
        if (binary.cost < kUnreachable && binary.cost < states[binaryReturn].cost) {
            states[binaryReturn] = planner.Step(binary, kReturnLetters[binaryReturn], 1, binary.cost);
        }

        // Latches, each seeing the ones made before it.
        for (int from = kAztecUpper; from <= kAztecDigit; ++from) {
            for (int to = 0; to < kAztecModes; ++to) {
                if (to == from || states[from].cost >= kUnreachable) continue;
                const int cost = states[from].cost + kLatchBits[from][to];
                if (cost < states[to].cost) {
                    states[to] = planner.Step(states[from], kLatchSteps[from][to], kLatchLetters[from][to], cost);
                    if (to == kAztecBinary) binaryReturn = BinaryReturn(from);
                }
            }
        }

        std::array<PlanState, kAztecModes> next{};
        for (int mode = 0; mode < kAztecModes; ++mode) {
            int bits = 0, count = 0;
            if (states[mode].cost >= kUnreachable || !CharCost(mode, character, bits, count)) continue;
            next[mode] = states[mode];
            next[mode].cost += bits;
            // The long length field, once a run reaches 32 bytes.
            if (mode == kAztecBinary && states[mode].count < 32 && states[mode].count + count >= 32)
                next[mode].cost += 11;
            next[mode].count += count;
        }

        // Shifts carry this one character in Upper or Punct.
        const bool upper = character < kAztecPairBase && AztecCharCode(kAztecUpper, character) != 0;
        const bool punct = AztecCharCode(kAztecPunct, character) != 0;
        auto shift = [&](int mode, int bits, const char* letter) {
            if (states[mode].cost >= kUnreachable) return;
            const int cost = states[mode].cost + bits;
            if (cost < next[mode].cost) next[mode] = planner.Step(states[mode], letter, 1, cost);
        };
        if (upper) {
            shift(kAztecLower, 10, "u");
            shift(kAztecDigit, 9, "u");
        }
        if (punct) {
            shift(kAztecUpper, 10, "p");
            shift(kAztecLower, 10, "p");
            shift(kAztecMixed, 10, "p");
            shift(kAztecDigit, 9, "p");
        }

        states = next;
        for (const PlanState& s : states)
            if (s.cost < kUnreachable && s.length > kAztecMaxPlanText) return false;
    }
    const auto best = std::min_element(states.begin(), states.end(),
                                       [](const PlanState& a, const PlanState& b) { return a.cost < b.cost; });
    if (best->cost >= limitBits) return false;
    work.plan = planner.Text(*best);
    work.dataBits = best->cost;
    return work.plan.size() <= kAztecMaxPlanText;
}

}  // namespace barcodes
