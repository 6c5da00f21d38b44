#include "linkhold/CredentialProtector.h"

#include "framework/streams/FileStream.h"
#include "linkhold/Base64.h"
#include "platform/crypt/DataProtection.h"

#include <climits>
#include <span>

namespace linkhold {

namespace {

using platform::crypt::Bytes;
using platform::crypt::wipe;

std::span<const std::uint8_t> bytesOf(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Wipes the plain text in every case.
bool protect(std::string& plainText, std::string& protectedText) {
    Bytes blob;
    bool ok = platform::crypt::DataProtector().protect(bytesOf(plainText), blob);
    wipe(plainText);
    if (ok) protectedText = base64Encode(blob.data(), blob.size());
    return ok;
}

bool unprotect(const std::string& protectedText, std::string& plainText) {
    std::string blob = base64Decode(protectedText);
    Bytes plain;
    if (!platform::crypt::DataProtector().unprotect(bytesOf(blob), plain)) return false;
    plainText.assign(plain.begin(), plain.end());
    wipe(plain);
    return true;
}

// Reads the whole source, transforms it and writes the result with one write. The target is not
// opened (and so not truncated) unless there is something sound to write to it.
template <typename Transform>
bool transformFile(const std::wstring& sourcePath, const std::wstring& targetPath, Transform transform) {
    FileStream source(sourcePath, FileStream::Read);
    if (!source.good()) return false;
    unsigned size = source.size();
    if (size > static_cast<unsigned>(INT_MAX)) return false;
    std::string input(size, '\0');
    int n = size == 0 ? 0 : source.read(input.data(), static_cast<int>(size));
    source.close();
    std::string output;
    bool ok =
        n == static_cast<int>(size) && transform(input, output) && output.size() <= static_cast<std::size_t>(INT_MAX);
    wipe(input);
    if (ok) {
        FileStream target(targetPath, FileStream::Write | FileStream::Truncate);
        ok = target.good() &&
             target.write(output.data(), static_cast<int>(output.size())) == static_cast<int>(output.size());
    }
    wipe(output);
    return ok;
}

}  // namespace

std::string WindowsCredentialProtector::protectText(std::string& plainText) {
    std::string protectedText;
    protect(plainText, protectedText);
    return protectedText;
}

std::string WindowsCredentialProtector::unprotectText(const std::string& protectedText) {
    std::string plainText;
    unprotect(protectedText, plainText);
    return plainText;
}

bool WindowsCredentialProtector::protectFile(const std::wstring& sourcePath, const std::wstring& targetPath) {
    return transformFile(sourcePath, targetPath, [](std::string& in, std::string& out) { return protect(in, out); });
}

bool WindowsCredentialProtector::unprotectFile(const std::wstring& sourcePath, const std::wstring& targetPath) {
    return transformFile(sourcePath, targetPath, [](std::string& in, std::string& out) { return unprotect(in, out); });
}

}  // namespace linkhold
