#pragma once
// Reed-Solomon check codewords over GF(2^m), as the matrix symbologies use them, and over the prime
// field GF(929) of PDF417 and the composite components: the generator's roots are alpha^1 ... alpha^n
// (alpha^0 ... alpha^(n-1) for QR Code), and the check codewords follow the data, highest degree
// first, so that data and check codewords together are a multiple of the generator.

#include <cstdint>
#include <memory>
#include <vector>

namespace barcodes {

class GaloisField {
public:
    // bits 2..12; primitive is the field's prime polynomial with its x^bits term (0x43 for GF(64)).
    GaloisField(int bits, unsigned primitive);

    int Size() const { return size_; }
    int Multiply(int a, int b) const { return a == 0 || b == 0 ? 0 : exp_[log_[a] + log_[b]]; }
    int Power(int i) const { return exp_[i % (size_ - 1)]; }  // alpha^i, i >= 0
    int Log(int a) const { return log_[a]; }                  // a > 0
    // alpha^(i + j) for two logarithms (each below Size() - 1).
    int ExpOfSum(int i, int j) const { return exp_[i + j]; }
    static int Add(int a, int b) { return a ^ b; }
    static int Subtract(int a, int b) { return a ^ b; }

    // The fields the library's symbologies use, built once.
    static const GaloisField& Gf16();     // x^4 + x + 1: Aztec mode messages
    static const GaloisField& Gf64();     // x^6 + x + 1: Aztec, MaxiCode
    static const GaloisField& Gf256();    // x^8 + x^5 + x^3 + x^2 + 1: Aztec
    static const GaloisField& Gf1024();   // x^10 + x^3 + 1: Aztec
    static const GaloisField& Gf4096();   // x^12 + x^6 + x^5 + x^3 + 1: Aztec
    static const GaloisField& Gf256Qr();  // x^8 + x^4 + x^3 + x^2 + 1: QR Code

private:
    int size_;
    std::vector<std::uint16_t> exp_;  // twice over, so that a sum of two logs needs no reduction
    std::vector<std::uint16_t> log_;
};

// GF(p) for a prime p with the primitive element alpha.
class PrimeField {
public:
    PrimeField(int prime, int alpha);

    int Size() const { return size_; }
    int Multiply(int a, int b) const { return a == 0 || b == 0 ? 0 : exp_[log_[a] + log_[b]]; }
    int Power(int i) const { return exp_[i % (size_ - 1)]; }
    int Add(int a, int b) const { return a + b >= size_ ? a + b - size_ : a + b; }
    int Subtract(int a, int b) const { return a >= b ? a - b : a - b + size_; }
    int Log(int a) const { return log_[a]; }                  // a > 0
    int ExpOfSum(int i, int j) const { return exp_[i + j]; }  // as in GaloisField

    static const PrimeField& Gf929();  // alpha = 3: PDF417, MicroPDF417, the composite components

private:
    int size_;
    std::vector<std::uint16_t> exp_;  // twice over, as in GaloisField
    std::vector<std::uint16_t> log_;
};

// What checks keep from one to the next: the last few generators of each field kind with what the
// division needs of them (a symbology asks for the same few again and again), and the places the
// division runs over. Its owner makes one check at a time with it; a copy starts empty.
class ReedSolomonWork {
public:
    ReedSolomonWork();
    ReedSolomonWork(const ReedSolomonWork&);
    ReedSolomonWork& operator=(const ReedSolomonWork&);
    ~ReedSolomonWork();

    struct Kept;  // the generators and places, defined with the division
    Kept& kept() { return *kept_; }

private:
    std::unique_ptr<Kept> kept_;
};

// Writes the checkCount check codewords of data[0..dataCount) into check. Every value must be a field
// element (0 .. size - 1).
void ReedSolomonCheck(ReedSolomonWork& work, const GaloisField& field, const int* data, int dataCount, int* check,
                      int checkCount, int firstRoot = 1);
void ReedSolomonCheck(ReedSolomonWork& work, const PrimeField& field, const int* data, int dataCount, int* check,
                      int checkCount, int firstRoot = 1);

}  // namespace barcodes
