#include "linkhold/wireless/AlgorithmNames.h"

#include <utility>

namespace linkhold {

namespace {

using Pair = std::pair<const char*, std::uint32_t>;

// The numbers of the platform's Wi-Fi authentication and cipher enumerations.
constexpr Pair kAuthentication[] = {
    {"OPEN", 1}, {"SHARED", 2}, {"WPA", 3}, {"WPAPSK", 4}, {"WPA_NONE", 5}, {"WPA2", 6}, {"WPA2PSK", 7},
};
constexpr Pair kCipher[] = {
    {"NONE", 0},   {"WEP40", 1},          {"TKIP", 2},           {"AES", 4},
    {"WEP104", 5}, {"WPA_USEGROUP", 256}, {"RSN_USEGROUP", 256}, {"WEP", 257},
};

template <std::size_t N>
std::map<std::string, std::uint32_t> numbersOf(const Pair (&pairs)[N]) {
    std::map<std::string, std::uint32_t> numbers;
    for (const auto& [name, number] : pairs) numbers.emplace(name, number);
    return numbers;
}

template <std::size_t N>
std::map<std::uint32_t, std::string> namesOf(const Pair (&pairs)[N]) {
    std::map<std::uint32_t, std::string> names;
    for (const auto& [name, number] : pairs) names.emplace(number, name);  // keeps the first name of a number
    return names;
}

std::uint32_t numberOr(const std::map<std::string, std::uint32_t>& numbers, const std::string& name,
                       std::uint32_t fallback) {
    auto it = numbers.find(name);
    return it == numbers.end() ? fallback : it->second;
}

}  // namespace

const std::map<std::string, std::uint32_t>& authenticationNumbers() {
    static const auto numbers = numbersOf(kAuthentication);
    return numbers;
}

const std::map<std::string, std::uint32_t>& cipherNumbers() {
    static const auto numbers = numbersOf(kCipher);
    return numbers;
}

const std::map<std::uint32_t, std::string>& authenticationNames() {
    static const auto names = namesOf(kAuthentication);
    return names;
}

const std::map<std::uint32_t, std::string>& cipherNames() {
    static const auto names = namesOf(kCipher);
    return names;
}

std::uint32_t authenticationNumber(const std::string& name) {
    return numberOr(authenticationNumbers(), name, 1);
}

std::uint32_t cipherNumber(const std::string& name) {
    return numberOr(cipherNumbers(), name, 0);
}

}  // namespace linkhold
