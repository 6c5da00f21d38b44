// Arbitrary bytes as a property file: the loader must never misbehave, and what it accepts must
// survive being written out again line by line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "framework/props/PropertyFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    PropertyFileMap map;
    const bool loaded = parsePropertyFile(bytes, map);

    std::string lines;
    for (const auto& [key, stored] : map) {
        if (key.empty() || stored.keyPart.compare(0, key.size() + 1, key + "|") != 0) std::abort();
        const std::string line = stored.keyPart + "=" + stored.value;
        if (storableLine(line)) lines = applyPropertyLine(lines, stored.keyPart, line);
    }
    if (loaded && !lines.empty()) {
        const std::uint16_t crc = crc16Maxim(lines);
        PropertyFileMap again;
        if (!parsePropertyFile(lines + static_cast<char>(crc & 0xFF) + static_cast<char>(crc >> 8), again))
            std::abort();
        for (const auto& [key, stored] : again)
            if (map.at(key).value != stored.value) std::abort();
    }
    return 0;
}
