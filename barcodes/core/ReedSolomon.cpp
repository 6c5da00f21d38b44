#include "barcodes/core/ReedSolomon.h"

#include <algorithm>
#include <type_traits>

namespace barcodes {

GaloisField::GaloisField(int bits, unsigned primitive)
    : size_(1 << bits), exp_(2 * static_cast<std::size_t>(size_)), log_(static_cast<std::size_t>(size_)) {
    unsigned x = 1;
    for (int i = 0; i < size_ - 1; ++i) {
        exp_[i] = exp_[i + size_ - 1] = static_cast<std::uint16_t>(x);
        log_[x] = static_cast<std::uint16_t>(i);
        x <<= 1;
        if (x & static_cast<unsigned>(size_)) x ^= primitive;
    }
}

const GaloisField& GaloisField::Gf16() {
    static const GaloisField field(4, 0x13);
    return field;
}
const GaloisField& GaloisField::Gf64() {
    static const GaloisField field(6, 0x43);
    return field;
}
const GaloisField& GaloisField::Gf256() {
    static const GaloisField field(8, 0x12D);
    return field;
}
const GaloisField& GaloisField::Gf1024() {
    static const GaloisField field(10, 0x409);
    return field;
}
const GaloisField& GaloisField::Gf4096() {
    static const GaloisField field(12, 0x1069);
    return field;
}
const GaloisField& GaloisField::Gf256Qr() {
    static const GaloisField field(8, 0x11D);
    return field;
}

PrimeField::PrimeField(int prime, int alpha)
    : size_(prime), exp_(2 * static_cast<std::size_t>(prime)), log_(static_cast<std::size_t>(prime)) {
    long x = 1;
    for (int i = 0; i < prime - 1; ++i) {
        exp_[i] = exp_[i + prime - 1] = static_cast<std::uint16_t>(x);
        log_[x] = static_cast<std::uint16_t>(i);
        x = x * alpha % prime;
    }
}

const PrimeField& PrimeField::Gf929() {
    static const PrimeField field(929, 3);
    return field;
}

namespace {

// Eight field elements of GF(2^m) side by side.
using Lanes = std::uint16_t __attribute__((vector_size(16)));
constexpr int kLanes = 8;

// A symbology asks for the same few generators again and again (MaxiCode two, Aztec one per layer
// count): the last few of each field kind are kept in the caller's work, with what the division needs
// of them.
template <class Field>
struct KeptGenerator {
    const Field* field = nullptr;
    int degree = -1;
    int firstRoot = -1;
    std::vector<int> coefficients;
    std::vector<int> logs;  // GF(p): of coefficients 1..n, -1 for a zero coefficient
    // GF(2^m): a product with a coefficient is linear over GF(2) in the other factor, so for each four
    // bits of that factor (piece p) and each of their 16 values v, the products of (v << 4p) with
    // coefficients 1..n, in rows of Lanes (zero past n): row (16 p + v) starts at (16 p + v) * chunks.
    std::vector<Lanes> products;
    int chunks = 0;
};

int Pieces(const GaloisField& field) {
    return (__builtin_ctz(static_cast<unsigned>(field.Size())) + 3) / 4;
}

void KeepDivision(const GaloisField& field, KeptGenerator<GaloisField>& k) {
    const int n = k.degree;
    k.chunks = (n + kLanes - 1) / kLanes;
    const std::size_t chunks = static_cast<std::size_t>(k.chunks);
    k.products.assign(static_cast<std::size_t>(16 * Pieces(field)) * chunks, Lanes{});
    for (int p = 0; p < Pieces(field); ++p) {
        Lanes* piece = k.products.data() + static_cast<std::size_t>(16 * p) * chunks;
        // Each single bit's row by multiplying, every other value's as the sum of its lowest bit's row
        // and the row of the rest.
        for (int b = 0; b < 4 && (1 << (4 * p + b)) < field.Size(); ++b) {
            Lanes* row = piece + (static_cast<std::size_t>(1) << b) * chunks;
            for (int j = 0; j < n; ++j)
                row[j / kLanes][j % kLanes] = static_cast<std::uint16_t>(
                    field.Multiply(k.coefficients[static_cast<std::size_t>(j) + 1], 1 << (4 * p + b)));
        }
        for (int v = 3; v < 16; ++v) {
            if ((v & (v - 1)) == 0) continue;
            const Lanes* low = piece + static_cast<std::size_t>(v & -v) * chunks;
            const Lanes* rest = piece + static_cast<std::size_t>(v & (v - 1)) * chunks;
            Lanes* row = piece + static_cast<std::size_t>(v) * chunks;
            for (std::size_t c = 0; c < chunks; ++c) row[c] = low[c] ^ rest[c];
        }
    }
}

void KeepDivision(const PrimeField& field, KeptGenerator<PrimeField>& k) {
    k.logs.resize(static_cast<std::size_t>(k.degree));
    for (int j = 0; j < k.degree; ++j) {
        const int c = k.coefficients[static_cast<std::size_t>(j) + 1];
        k.logs[static_cast<std::size_t>(j)] = c == 0 ? -1 : field.Log(c);
    }
}

// What a work keeps for a field kind: the generators, and the places the division runs over.
template <class Field>
struct KeptWork {
    KeptGenerator<Field> entries[4];
    int next = 0;
    std::vector<std::conditional_t<std::is_same_v<Field, GaloisField>, std::uint16_t, int>> places;
};

template <class Field>
const KeptGenerator<Field>& Kept(KeptWork<Field>& cache, const Field& field, int n, int firstRoot) {
    for (const KeptGenerator<Field>& k : cache.entries)
        if (k.field == &field && k.degree == n && k.firstRoot == firstRoot) return k;
    KeptGenerator<Field>& k = cache.entries[cache.next];
    cache.next = (cache.next + 1) % 4;
    k.field = nullptr;  // not found again while it is made
    // The product of (x - alpha^i), i = firstRoot .. firstRoot + n - 1, highest degree first.
    k.coefficients.assign(static_cast<std::size_t>(n) + 1, 0);
    k.coefficients[0] = 1;
    for (int i = 1; i <= n; ++i) {
        const int root = field.Power(firstRoot + i - 1);
        for (int j = i; j >= 1; --j)
            k.coefficients[j] = field.Subtract(k.coefficients[j], field.Multiply(k.coefficients[j - 1], root));
    }
    k.degree = n;
    KeepDivision(field, k);
    k.field = &field;
    k.firstRoot = firstRoot;
    return k;
}

// The check codewords are the remainder of data(x) x^n divided by the generator, by long division in
// place over the data and the check places after it, kept in the work (shifting a remainder register
// along at every codeword made each step wait on the one before). A step adds one row of products per
// four bits of the leading codeword to eight places at once.
template <int Pieces>
void Divide(std::uint16_t* w, int dataCount, const Lanes* products, int chunks) {
    for (int i = 0; i < dataCount; ++i) {
        const unsigned lead = w[i];
        if (lead == 0) continue;
        const Lanes* rows[Pieces];
        for (int p = 0; p < Pieces; ++p)
            rows[p] = products + static_cast<std::size_t>(16 * p + ((lead >> (4 * p)) & 15)) * chunks;
        std::uint16_t* next = w + i + 1;
        for (int c = 0; c < chunks; ++c, next += kLanes) {
            Lanes v;
            __builtin_memcpy(&v, next, sizeof v);
            for (int p = 0; p < Pieces; ++p) v ^= rows[p][c];
            __builtin_memcpy(next, &v, sizeof v);
        }
    }
}

void Check(KeptWork<GaloisField>& work, const GaloisField& field, const int* data, int dataCount, int* check,
           int checkCount, int firstRoot) {
    if (checkCount <= 0) return;
    const KeptGenerator<GaloisField>& k = Kept(work, field, checkCount, firstRoot);
    const std::size_t places = static_cast<std::size_t>(dataCount) + static_cast<std::size_t>(k.chunks) * kLanes;
    std::vector<std::uint16_t>& kept = work.places;
    if (kept.size() < places) kept.resize(places);
    std::uint16_t* w = kept.data();
    std::copy(data, data + dataCount, w);
    std::fill(w + dataCount, w + places, 0);
    switch (Pieces(field)) {
        case 1:
            Divide<1>(w, dataCount, k.products.data(), k.chunks);
            break;
        case 2:
            Divide<2>(w, dataCount, k.products.data(), k.chunks);
            break;
        default:
            Divide<3>(w, dataCount, k.products.data(), k.chunks);
            break;
    }
    std::copy(w + dataCount, w + dataCount + checkCount, check);
}

// As above with a product as one look-up of the sum of the logarithms; the remainder is negated.
void Check(KeptWork<PrimeField>& work, const PrimeField& field, const int* data, int dataCount, int* check,
           int checkCount, int firstRoot) {
    if (checkCount <= 0) return;
    const int* log = Kept(work, field, checkCount, firstRoot).logs.data();
    std::vector<int>& kept = work.places;
    if (kept.size() < static_cast<std::size_t>(dataCount) + checkCount)
        kept.resize(static_cast<std::size_t>(dataCount) + checkCount);
    int* w = kept.data();
    std::copy(data, data + dataCount, w);
    std::fill(w + dataCount, w + dataCount + checkCount, 0);
    for (int i = 0; i < dataCount; ++i) {
        const int coefficient = w[i];
        if (coefficient == 0) continue;
        const int logCoefficient = field.Log(coefficient);
        int* next = w + i + 1;
        for (int j = 0; j < checkCount; ++j)
            if (log[j] >= 0) next[j] = field.Subtract(next[j], field.ExpOfSum(logCoefficient, log[j]));
    }
    for (int j = 0; j < checkCount; ++j) check[j] = field.Subtract(0, w[dataCount + j]);
}

}  // namespace

struct ReedSolomonWork::Kept {
    KeptWork<GaloisField> binary;
    KeptWork<PrimeField> prime;
};

ReedSolomonWork::ReedSolomonWork() : kept_(std::make_unique<Kept>()) {}
ReedSolomonWork::ReedSolomonWork(const ReedSolomonWork&) : ReedSolomonWork() {}
ReedSolomonWork& ReedSolomonWork::operator=(const ReedSolomonWork&) {
    return *this;
}
ReedSolomonWork::~ReedSolomonWork() = default;

void ReedSolomonCheck(ReedSolomonWork& work, const GaloisField& field, const int* data, int dataCount, int* check,
                      int checkCount, int firstRoot) {
    Check(work.kept().binary, field, data, dataCount, check, checkCount, firstRoot);
}

void ReedSolomonCheck(ReedSolomonWork& work, const PrimeField& field, const int* data, int dataCount, int* check,
                      int checkCount, int firstRoot) {
    Check(work.kept().prime, field, data, dataCount, check, checkCount, firstRoot);
}

}  // namespace barcodes
