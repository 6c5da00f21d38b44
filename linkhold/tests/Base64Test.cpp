#include "linkhold/Base64.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using linkhold::base64Decode;
using linkhold::base64Encode;

struct Vector {
    std::string bytes;
    std::string text;
};

// RFC 4648, section 10, plus bytes that use the last two alphabet characters and NUL.
const Vector kVectors[] = {
    {"", ""},
    {"f", "Zg=="},
    {"fo", "Zm8="},
    {"foo", "Zm9v"},
    {"foob", "Zm9vYg=="},
    {"fooba", "Zm9vYmE="},
    {"foobar", "Zm9vYmFy"},
    {std::string("\xfb\xff\xbf", 3), "+/+/"},
    {std::string("\0\0", 2), "AAA="},
};

TEST(Base64, EncodesAndDecodesTheStandardVectors) {
    for (const auto& v : kVectors) {
        EXPECT_EQ(base64Encode(v.bytes.data(), v.bytes.size()), v.text) << v.text;
        EXPECT_EQ(base64Decode(v.text), v.bytes) << v.text;
    }
}

TEST(Base64, RoundTripsEveryByteValue) {
    std::string all;
    for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
    for (std::size_t n = 0; n <= all.size(); n += 37)
        EXPECT_EQ(base64Decode(base64Encode(all.data(), n)), all.substr(0, n)) << n;
}

TEST(Base64, DecodingStopsAtTheFirstCharacterOutsideTheAlphabet) {
    const struct {
        std::string text;
        std::string bytes;
    } cases[] = {
        {"Zm 9v", "f"},         // a blank after two characters: one byte
        {"Zm9v\nYmFy", "foo"},  // no white space is skipped
        {"Zm9=Zm9v", "fo"},     // "=" ends the text even in the middle
        {"Z", ""},              // a lone character makes no byte
        {"Zm9vY", "foo"},
        {"-_", ""},  // the URL-safe alphabet is not this one
        {std::string("Zm\0v", 4), "f"},
    };
    for (const auto& c : cases) EXPECT_EQ(base64Decode(c.text), c.bytes) << c.text;
}

}  // namespace
