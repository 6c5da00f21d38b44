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

namespace {

// A symbology asks for the same few generators again and again (MaxiCode two, Aztec one per layer
// count): the last few are kept, per thread, with the logarithms of their coefficients.
struct KeptGenerator {
  const GaloisField* field = nullptr;
  int degree = -1;
  int firstRoot = -1;
  std::vector<int> coefficients;
  std::vector<int> logs;  // of coefficients 1..n, -1 for a zero coefficient
};

const KeptGenerator& Kept(const GaloisField& gf, int n, int firstRoot) {
  struct Cache {
    KeptGenerator entries[4];
    int next = 0;
  };
  thread_local Cache cache;
  for (const KeptGenerator& k : cache.entries)
    if (k.field == &gf && k.degree == n && k.firstRoot == firstRoot) return k;
  KeptGenerator& k = cache.entries[cache.next];
  cache.next = (cache.next + 1) % 4;
  // The product of (x - alpha^i), i = firstRoot .. firstRoot + n - 1, highest degree first.
  k.coefficients.assign(static_cast<std::size_t>(n) + 1, 0);
  k.coefficients[0] = 1;
  for (int i = 1; i <= n; ++i) {
    const int root = gf.Power(firstRoot + i - 1);
    for (int j = i; j >= 1; --j) k.coefficients[j] ^= gf.Multiply(k.coefficients[j - 1], root);
  }
  k.logs.resize(static_cast<std::size_t>(n));
  for (int j = 0; j < n; ++j) {
    const int c = k.coefficients[static_cast<std::size_t>(j) + 1];
    k.logs[static_cast<std::size_t>(j)] = c == 0 ? -1 : gf.Log(c);
  }
  k.field = &gf;
  k.degree = n;
  k.firstRoot = firstRoot;
  return k;
}

}  // namespace

const std::vector<int>& GaloisField::Generator(int n, int firstRoot) const {
  return Kept(*this, n, firstRoot).coefficients;
}

void ReedSolomonCheck(const GaloisField& gf, const int* data, int dataCount, int* check, int checkCount,
                      int firstRoot) {
  if (checkCount <= 0) return;
  const std::vector<int>& logs = Kept(gf, checkCount, firstRoot).logs;
  // The remainder of data(x) x^n divided by the generator, by long division; a product is one lookup
  // of the sum of the logarithms.
  std::fill(check, check + checkCount, 0);
  for (int i = 0; i < dataCount; ++i) {
    const int feedback = data[i] ^ check[0];
    std::copy(check + 1, check + checkCount, check);
    check[checkCount - 1] = 0;
    if (feedback == 0) continue;
    const int logFeedback = gf.Log(feedback);
    for (int j = 0; j < checkCount; ++j)
      if (logs[static_cast<std::size_t>(j)] >= 0) check[j] ^= gf.ExpOfSum(logFeedback, logs[static_cast<std::size_t>(j)]);
  }
}

}  // namespace barcodes
