// From the plan to codewords: the mode codes of ISO/IEC 24778 in a stuffed bit stream, and the
// Reed-Solomon check codewords after them.

#include <algorithm>
#include <cctype>

#include "barcodes/aztec/AztecEncoder.h"

namespace barcodes {

namespace {

int ModeOfLetter(char letter) {
    switch (letter) {
        case 'U':
            return kAztecUpper;
        case 'L':
            return kAztecLower;
        case 'M':
            return kAztecMixed;
        case 'P':
            return kAztecPunct;
        case 'D':
            return kAztecDigit;
        default:
            return -1;
    }
}

int CodeBits(int mode) {
    return mode == kAztecDigit ? 4 : 5;
}

// The latch code from one mode straight to another, -1 where the standard has none.
int LatchCode(int from, int to) {
    static constexpr int kCodes[5][5] = {
        {-1, 28, 29, -1, 30}, {-1, -1, 29, -1, 30}, {29, 28, -1, 30, -1}, {31, -1, -1, -1, -1}, {14, -1, -1, -1, -1},
    };
    return kCodes[from][to];
}

constexpr int kBinaryShift = 31;
constexpr int kMaxBinaryRun = 31 + 2047;

class BitWriter {
public:
    BitWriter(const AztecRequest& request, AztecWork& work) : request_(request), work_(work) {}

    bool Write() {
        const std::string& plan = work_.plan;
        for (std::size_t i = 0; i < plan.size();) {
            if (std::isdigit(static_cast<unsigned char>(plan[i]))) {
                long n = 0;
                for (; i < plan.size() && std::isdigit(static_cast<unsigned char>(plan[i])); ++i)
                    if (n <= kMaxBinaryRun) n = n * 10 + (plan[i] - '0');
                if (!Run(static_cast<int>(n))) return false;
            } else if (!Letter(plan[i++])) {
                return false;
            }
        }
        if (mode_ == kAztecBinary && !binaryDone_) return false;  // a binary shift without its bytes
        return pos_ == request_.count;
    }

private:
    bool Run(int n) {
        if (mode_ == kAztecBinary) {
            if (n < 1 || n > kMaxBinaryRun || n > request_.count - pos_) return false;
            if (n < 32) {
                AztecAppendBits(work_, 5, static_cast<unsigned>(n));
            } else {
                AztecAppendBits(work_, 5, 0);
                AztecAppendBits(work_, 11, static_cast<unsigned>(n - 31));
            }
            for (int k = 0; k < n; ++k) AztecAppendBits(work_, 8, request_.text[pos_++]);
            binaryDone_ = true;
            return true;
        }
        for (int k = 0; k < n; ++k) {
            // Punct carries the pairs as single codes; the other modes write them as two.
            const int character = mode_ == kAztecPunct ? AztecNextChar(request_, pos_) : NextByte();
            if (!Emit(mode_, character)) return false;
        }
        return true;
    }

    bool Letter(char letter) {
        if (letter == 'u' || letter == 'p') {
            const int target = letter == 'u' ? kAztecUpper : kAztecPunct;
            int code;
            if (letter == 'u')
                code = mode_ == kAztecLower ? 28 : mode_ == kAztecDigit ? 15 : -1;
            else
                code = mode_ == kAztecPunct || mode_ == kAztecBinary ? -1 : 0;
            if (code < 0) return false;
            AztecAppendBits(work_, CodeBits(mode_), static_cast<unsigned>(code));
            return Emit(target, AztecNextChar(request_, pos_));
        }
        if (letter == 'B') {
            if (mode_ != kAztecUpper && mode_ != kAztecLower && mode_ != kAztecMixed) return false;
            AztecAppendBits(work_, 5, kBinaryShift);
            mode_ = kAztecBinary;
            binaryDone_ = false;
            return true;
        }
        const int to = ModeOfLetter(letter);
        if (to < 0) return false;
        if (mode_ == kAztecBinary) {  // the run ends by itself in the mode it returns to
            if (!binaryDone_) return false;
            mode_ = to;
            return true;
        }
        const int code = LatchCode(mode_, to);
        if (code < 0) return false;
        AztecAppendBits(work_, CodeBits(mode_), static_cast<unsigned>(code));
        mode_ = to;
        return true;
    }

    int NextByte() { return pos_ < request_.count ? request_.text[pos_++] : -1; }

    bool Emit(int mode, int character) {
        if (character < 0) return false;
        const int code = AztecCharCode(mode, character);
        if (code == 0) return false;
        AztecAppendBits(work_, CodeBits(mode), static_cast<unsigned>(code));
        return true;
    }

    const AztecRequest& request_;
    AztecWork& work_;
    int mode_ = kAztecUpper;
    int pos_ = 0;
    bool binaryDone_ = false;
};

}  // namespace

void AztecAppendBits(AztecWork& work, int count, unsigned value) {
    const int size = work.geometry.codewordBits;
    const int ones = (1 << (size - 1)) - 1;
    while (count > 0) {
        if (work.pendingBits < size - 1) {
            // As many bits at once as fit before the stuffing check.
            const int n = std::min(count, size - 1 - work.pendingBits);
            count -= n;
            work.pendingValue = (work.pendingValue << n) | static_cast<int>((value >> count) & ((1u << n) - 1));
            work.pendingBits += n;
            // A codeword may be neither all 0 nor all 1: after size - 1 equal bits the last one is the
            // opposite.
            if (work.pendingBits == size - 1 && (work.pendingValue == 0 || work.pendingValue == ones)) {
                work.codewords.push_back((work.pendingValue << 1) | (work.pendingValue == 0 ? 1 : 0));
                work.pendingValue = work.pendingBits = 0;
            }
        } else {
            --count;
            work.codewords.push_back((work.pendingValue << 1) | static_cast<int>((value >> count) & 1u));
            work.pendingValue = work.pendingBits = 0;
        }
    }
}

bool AztecWriteBits(const AztecRequest& request, AztecWork& work) {
    work.codewords.clear();
    work.pendingValue = work.pendingBits = 0;
    if (work.geometry.codewordBits < 2) return false;
    BitWriter writer(request, work);
    if (!writer.Write()) return false;
    while (work.pendingBits != 0) AztecAppendBits(work, 1, 1);
    work.dataCodewords = static_cast<int>(work.codewords.size());
    return true;
}

bool AztecReedSolomon(AztecWork& work) {
    const int checkCount = work.geometry.totalCodewords - work.dataCodewords;
    if (checkCount < 0 || work.geometry.field == nullptr) return false;
    work.codewords.resize(static_cast<std::size_t>(work.dataCodewords) + checkCount);
    ReedSolomonCheck(work.checks, *work.geometry.field, work.codewords.data(), work.dataCodewords,
                     work.codewords.data() + work.dataCodewords, checkCount);
    return true;
}

}  // namespace barcodes
