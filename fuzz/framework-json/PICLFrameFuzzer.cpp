// Any bytes as a stream of PICL frames: every frame that imports is taken apart by the readers and
// exported again, as UTF-8 whatever it brought, until the first frame that fails.

#include "framework/picl/JSONPICL.h"
#include "framework/picl/tests/MemoryStream.h"
#include "platform/text/Utf8.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    MemoryStream input(std::string(reinterpret_cast<const char*>(data), size));
    for (auto message = makeJSONPICL(); message->importFrame(input); message = makeJSONPICL()) {
        PropertyGetRequestList gets;
        PropertySetRequestList sets;
        PropertyGetResponseList responses;
        message->readGetRequests(gets);
        message->readSetRequests(sets);
        message->readGetResponses(responses);
        MemoryStream output;
        if (!message->exportFrame(output)) __builtin_trap();
        const std::size_t prefix = piclFrameHeader.size() + sizeof(std::uint32_t);
        if (!platform::text::isUtf8(std::string_view(output.written).substr(prefix))) __builtin_trap();
    }
    return 0;
}
