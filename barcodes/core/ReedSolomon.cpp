#include "barcodes/core/ReedSolomon.h"

#include <algorithm>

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

// A symbology asks for the same few generators again and again (MaxiCode two, Aztec one per layer
// count): the last few of each field kind are kept, per thread, with the logarithms of their coefficients.
template <class Field>
struct KeptGenerator {
    const Field* field = nullptr;
    int degree = -1;
    int firstRoot = -1;
    std::vector<int> coefficients;
    std::vector<int> logs;  // of coefficients 1..n, -1 for a zero coefficient
};

template <class Field>
const KeptGenerator<Field>& Kept(const Field& field, int n, int firstRoot) {
    struct Cache {
        KeptGenerator<Field> entries[4];
        int next = 0;
    };
    thread_local Cache cache;
    for (const KeptGenerator<Field>& k : cache.entries)
        if (k.field == &field && k.degree == n && k.firstRoot == firstRoot) return k;
    KeptGenerator<Field>& k = cache.entries[cache.next];
    cache.next = (cache.next + 1) % 4;
    // The product of (x - alpha^i), i = firstRoot .. firstRoot + n - 1, highest degree first.
    k.coefficients.assign(static_cast<std::size_t>(n) + 1, 0);
    k.coefficients[0] = 1;
    for (int i = 1; i <= n; ++i) {
        const int root = field.Power(firstRoot + i - 1);
        for (int j = i; j >= 1; --j)
            k.coefficients[j] = field.Subtract(k.coefficients[j], field.Multiply(k.coefficients[j - 1], root));
    }
    k.logs.resize(static_cast<std::size_t>(n));
    for (int j = 0; j < n; ++j) {
        const int c = k.coefficients[static_cast<std::size_t>(j) + 1];
        k.logs[static_cast<std::size_t>(j)] = c == 0 ? -1 : field.Log(c);
    }
    k.field = &field;
    k.degree = n;
    k.firstRoot = firstRoot;
    return k;
}

// The check codewords are the negated remainder of data(x) x^n divided by the generator, by long
// division (in GF(2^m) negation changes nothing); a product is one lookup of the sum of the logarithms.
// The division runs in place over the data and n places after it, kept per thread: shifting a
// remainder register along at every codeword made each step wait on the one before.
template <class Field>
void Check(const Field& field, const int* data, int dataCount, int* check, int checkCount, int firstRoot) {
    if (checkCount <= 0) return;
    const std::vector<int>& logs = Kept(field, checkCount, firstRoot).logs;
    const int* log = logs.data();
    thread_local std::vector<int> kept;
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

const std::vector<int>& GaloisField::Generator(int n, int firstRoot) const {
    return Kept(*this, n, firstRoot).coefficients;
}
const std::vector<int>& PrimeField::Generator(int n, int firstRoot) const {
    return Kept(*this, n, firstRoot).coefficients;
}

void ReedSolomonCheck(const GaloisField& gf, const int* data, int dataCount, int* check, int checkCount,
                      int firstRoot) {
    Check(gf, data, dataCount, check, checkCount, firstRoot);
}

void ReedSolomonCheck(const PrimeField& field, const int* data, int dataCount, int* check, int checkCount,
                      int firstRoot) {
    Check(field, data, dataCount, check, checkCount, firstRoot);
}

}  // namespace barcodes
