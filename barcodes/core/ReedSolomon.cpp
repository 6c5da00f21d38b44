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

// A symbology asks for the same few generators again and again: the last one of each field kind is
// kept, per thread.
template <class Field>
const std::vector<int>& KeptGenerator(const Field& field, int n, int firstRoot) {
  struct Kept {
    const Field* field = nullptr;
    int degree = -1;
    int firstRoot = -1;
    std::vector<int> coefficients;
  };
  thread_local Kept kept;
  if (kept.field != &field || kept.degree != n || kept.firstRoot != firstRoot) {
    // The product of (x - alpha^i), i = firstRoot .. firstRoot + n - 1, highest degree first.
    kept.coefficients.assign(static_cast<std::size_t>(n) + 1, 0);
    kept.coefficients[0] = 1;
    for (int i = 1; i <= n; ++i) {
      const int root = field.Power(firstRoot + i - 1);
      for (int j = i; j >= 1; --j)
        kept.coefficients[j] = field.Subtract(kept.coefficients[j], field.Multiply(kept.coefficients[j - 1], root));
    }
    kept.field = &field;
    kept.degree = n;
    kept.firstRoot = firstRoot;
  }
  return kept.coefficients;
}

// The check codewords are the negated remainder of data(x) x^n divided by the generator, by long
// division (in GF(2^m) negation changes nothing).
template <class Field>
void Check(const Field& field, const int* data, int dataCount, int* check, int checkCount, int firstRoot) {
  if (checkCount <= 0) return;
  const std::vector<int>& generator = KeptGenerator(field, checkCount, firstRoot);
  std::fill(check, check + checkCount, 0);
  for (int i = 0; i < dataCount; ++i) {
    const int feedback = field.Add(data[i], check[0]);
    std::copy(check + 1, check + checkCount, check);
    check[checkCount - 1] = 0;
    if (feedback != 0)
      for (int j = 0; j < checkCount; ++j)
        check[j] = field.Subtract(check[j], field.Multiply(feedback, generator[j + 1]));
  }
  for (int j = 0; j < checkCount; ++j) check[j] = field.Subtract(0, check[j]);
}

}  // namespace

const std::vector<int>& GaloisField::Generator(int n, int firstRoot) const { return KeptGenerator(*this, n, firstRoot); }
const std::vector<int>& PrimeField::Generator(int n, int firstRoot) const { return KeptGenerator(*this, n, firstRoot); }

void ReedSolomonCheck(const GaloisField& gf, const int* data, int dataCount, int* check, int checkCount,
                      int firstRoot) {
  Check(gf, data, dataCount, check, checkCount, firstRoot);
}

void ReedSolomonCheck(const PrimeField& field, const int* data, int dataCount, int* check, int checkCount,
                      int firstRoot) {
  Check(field, data, dataCount, check, checkCount, firstRoot);
}

}  // namespace barcodes
