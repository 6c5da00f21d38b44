// Any bytes into the JSON parser: no crash, no hang, and what it accepts the writer writes back as a
// UTF-8 text that it accepts again.

#include "framework/json/JSONParser.h"
#include "framework/json/JSONWriter.h"
#include "platform/text/Utf8.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    JSONValue value = parseJSONString(text.c_str());
    if (value.isNull()) return 0;
    std::string written;
    appendJSON(written, value);
    if (!platform::text::isUtf8(written)) __builtin_trap();
    if (written != "null" && parseJSONString(written.c_str()).isNull()) __builtin_trap();
    return 0;
}
