#include "platform/crypt/DataProtection.h"

#include "platform/crypt/MachineKey.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <memory>

namespace platform::crypt {

namespace {

// Blob: version, nonce, cipher text, tag. The version byte is authenticated with the rest.
constexpr std::uint8_t kBlobVersion = 1;
constexpr std::size_t kNonceSize = 12;
constexpr std::size_t kTagSize = 16;
constexpr std::size_t kHeaderSize = 1 + kNonceSize;

struct CipherContextDeleter {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextDeleter>;

bool fitsInt(std::size_t n) {
    return n <= static_cast<std::size_t>(INT_MAX);
}

}  // namespace

std::filesystem::path machineKeyFile() {
    if (const char* file = std::getenv("LINKHOLD_KEY_FILE"); file != nullptr && *file != '\0') return file;
    return defaultMachineKeyFile();
}

DataProtector::DataProtector() : keyFile_(machineKeyFile()) {}

DataProtector::DataProtector(std::filesystem::path keyFile) : keyFile_(std::move(keyFile)) {}

bool DataProtector::protect(std::span<const std::uint8_t> plain, Bytes& blob) const {
    blob.clear();
    if (!fitsInt(plain.size())) return false;
    MachineKey key;
    if (!key.loadOrCreate(keyFile_)) return false;

    Bytes out(kHeaderSize + plain.size() + kTagSize);
    out[0] = kBlobVersion;
    std::uint8_t* nonce = out.data() + 1;
    std::uint8_t* cipherText = out.data() + kHeaderSize;
    std::uint8_t* tag = cipherText + plain.size();
    if (RAND_bytes(nonce, kNonceSize) != 1) return false;

    CipherContext ctx(EVP_CIPHER_CTX_new());
    int len = 0;
    bool ok = ctx && EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key.data(), nonce) == 1 &&
              EVP_EncryptUpdate(ctx.get(), nullptr, &len, out.data(), 1) == 1 &&
              EVP_EncryptUpdate(ctx.get(), cipherText, &len, plain.data(), static_cast<int>(plain.size())) == 1 &&
              EVP_EncryptFinal_ex(ctx.get(), cipherText + len, &len) == 1 &&
              EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagSize, tag) == 1;
    if (!ok) {
        wipe(out);
        return false;
    }
    blob = std::move(out);
    return true;
}

bool DataProtector::unprotect(std::span<const std::uint8_t> blob, Bytes& plain) const {
    plain.clear();
    if (blob.size() < kHeaderSize + kTagSize || blob[0] != kBlobVersion || !fitsInt(blob.size())) return false;
    MachineKey key;
    if (!key.load(keyFile_)) return false;

    const std::uint8_t* nonce = blob.data() + 1;
    const std::uint8_t* cipherText = blob.data() + kHeaderSize;
    const std::size_t cipherSize = blob.size() - kHeaderSize - kTagSize;
    // The tag is handed to OpenSSL through a non-const pointer; give it a copy.
    std::uint8_t tag[kTagSize];
    std::copy_n(cipherText + cipherSize, kTagSize, tag);

    Bytes out(cipherSize);
    CipherContext ctx(EVP_CIPHER_CTX_new());
    int len = 0;
    bool ok = ctx && EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key.data(), nonce) == 1 &&
              EVP_DecryptUpdate(ctx.get(), nullptr, &len, blob.data(), 1) == 1 &&
              EVP_DecryptUpdate(ctx.get(), out.data(), &len, cipherText, static_cast<int>(cipherSize)) == 1 &&
              EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagSize, tag) == 1 &&
              EVP_DecryptFinal_ex(ctx.get(), out.data() + len, &len) == 1;
    if (!ok) {
        // Nothing of an unauthenticated decryption may reach the caller.
        wipe(out);
        return false;
    }
    plain = std::move(out);
    return true;
}

void wipe(void* data, std::size_t size) {
    if (data != nullptr && size != 0) OPENSSL_cleanse(data, size);
}

void wipe(std::string& text) {
    wipe(text.data(), text.size());
}

void wipe(Bytes& bytes) {
    wipe(bytes.data(), bytes.size());
}

}  // namespace platform::crypt
