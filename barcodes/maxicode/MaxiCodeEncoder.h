#pragma once
// The MaxiCode encoder (ISO/IEC 16023) for structured carrier messages: the primary message of
// mode 2 or 3, the secondary message in code sets A to E, Reed-Solomon over GF(64), the module grid.

#include <cstdint>
#include <string>
#include <vector>

#include "barcodes/core/ReedSolomon.h"

namespace barcodes {

enum class MaxiResult { Ok, Invalid, TooLong };

constexpr int kMaxiRows = 33;
constexpr int kMaxiColumns = 30;
constexpr int kMaxiGridBytes = kMaxiRows * kMaxiColumns;
constexpr int kMaxiSecondaryCodewords = 84;
constexpr std::size_t kMaxiSecondaryCharacters = 84;

constexpr std::uint8_t kMaxiLight = 0;
constexpr std::uint8_t kMaxiDark = 2;
constexpr std::uint8_t kMaxiFinder = 3;

struct MaxiMessage {
    int mode = 0;            // 2 or 3
    long postalNumber = 0;   // mode 2
    int postalLength = 0;    // mode 2: digits in the postal code
    std::string postalText;  // mode 3: six characters
    int country = 0;
    int serviceClass = 0;
    std::string secondary;
};

// The structured carrier fields of the text (bytes); Invalid when it has neither form or a country
// that its mode does not allow, TooLong when the secondary message has more than 84 characters.
MaxiResult MaxiCodeParseMessage(const std::string& text, MaxiMessage& message);

// The secondary message in code sets A to E, greedy from set A, without padding. TooLong past 84.
MaxiResult MaxiCodeEncodeText(const std::string& text, std::vector<int>& codewords);

// The 10 primary and 84 secondary data codewords, the secondary padded.
MaxiResult MaxiCodeBuildCodewords(const MaxiMessage& message, std::vector<int>& codewords);

// The 144 codewords in symbol order: primary data and check, secondary data, interleaved checks; the
// generators kept in checks (the form without makes its own).
std::vector<int> MaxiCodeErrorCorrection(const std::vector<int>& data, ReedSolomonWork& checks);
std::vector<int> MaxiCodeErrorCorrection(const std::vector<int>& data);

// Every codeword's six bits into the grid, then the orientation modules and the finder area.
void MaxiCodePlaceModules(const std::vector<int>& codewords, std::uint8_t* grid);

MaxiResult MaxiCodeEncode(const std::string& text, std::uint8_t* grid, ReedSolomonWork& checks);

}  // namespace barcodes
