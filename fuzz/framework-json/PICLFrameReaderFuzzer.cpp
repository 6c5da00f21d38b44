// Any bytes as a connection's stream of PICL frames, taken in through the buffered FrameReader the
// connections use: its buffer size and how much each read hands over come from the first three
// bytes, so frames are read ahead, split across reads and moved to the buffer's front part-way.
// Whatever the reads, the frames taken in (and where the reading stops) must be those that the
// unbuffered reader, which reads nothing ahead, takes from the same bytes.
//
// Input: 2 bytes buffer size (little-endian, from 20), 1 byte seed of the read sizes, then the stream.

#include "framework/json/JSONWriter.h"
#include "framework/picl/JSONPICL.h"
#include "framework/picl/tests/MemoryStream.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kControlBytes = 3;

// A connection that hands each read at least what was asked for (all that is left when less is),
// and of what more has "arrived" as much as fits (most often, as on a socket under load), nothing
// more, or a share, as the seed chooses.
class ArrivingStream : public Stream {
public:
    ArrivingStream(std::string bytes, std::uint8_t seed) : bytes_(std::move(bytes)), state_(seed | 1u) {}

    int read(void* buffer, int count) override { return readAtLeast(buffer, count, count); }
    int readAtLeast(void* buffer, int minimum, int capacity) override {
        const std::size_t left = bytes_.size() - position_;
        if (left == 0) return minimum > 0 ? StreamBroken : 0;
        std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(minimum), left);
        const std::size_t more = std::min<std::size_t>(static_cast<std::size_t>(capacity), left) - n;
        state_ = state_ * 1103515245u + 12345u;
        const std::uint32_t choice = state_ >> 8;
        if (choice % 4 < 2)
            n += more;
        else if (choice % 4 == 2)
            n += (choice >> 2) % (more + 1);
        std::memcpy(buffer, bytes_.data() + position_, n);
        position_ += n;
        return static_cast<int>(n);
    }
    int write(const void*, int count) override { return count; }
    void close() override {}

private:
    std::string bytes_;
    std::size_t position_ = 0;
    std::uint32_t state_;
};

// The documents of the frames taken in, as text, until the first that is refused.
std::vector<std::string> takeIn(FrameReader& frames) {
    std::vector<std::string> taken;
    for (;;) {
        auto message = makeJSONPICL();
        const FrameImport frame = message->importFrame(frames);
        if (!frame) {
            if (frame.refusal().empty()) __builtin_trap();  // a refusal always says why
            return taken;
        }
        std::string text;
        appendJSONObject(text, message->document());
        taken.push_back(std::move(text));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < kControlBytes) return 0;
    const std::size_t bufferBytes = static_cast<std::size_t>(data[0] | data[1] << 8);
    const std::string bytes(reinterpret_cast<const char*>(data) + kControlBytes, size - kControlBytes);

    MemoryStream plain(bytes);
    FrameReader unbuffered(plain, 0);
    ArrivingStream arriving(bytes, data[2]);
    FrameReader buffered(arriving, bufferBytes);
    if (takeIn(buffered) != takeIn(unbuffered)) __builtin_trap();
    return 0;
}
