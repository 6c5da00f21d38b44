// Protected texts arrive from outside (property sets, the profile file): whatever they hold must be
// refused cleanly, and Base64 must read back what it wrote.
#include "linkhold/Base64.h"
#include "linkhold/CredentialProtector.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static const std::string keyFile =
        (std::filesystem::temp_directory_path() / ("fuzz-machine-" + std::to_string(::getpid()) + ".key")).string();
    ::setenv("LINKHOLD_KEY_FILE", keyFile.c_str(), 1);
    std::string seed = "seed";
    linkhold::WindowsCredentialProtector().protectText(seed);  // creates the key
    std::atexit([] { std::filesystem::remove(keyFile); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string bytes = linkhold::base64Decode(text);
    if (linkhold::base64Decode(linkhold::base64Encode(bytes.data(), bytes.size())) != bytes) std::abort();
    // No input can carry a valid tag under a key it never saw.
    if (!linkhold::WindowsCredentialProtector().unprotectText(text).empty()) std::abort();
    return 0;
}
