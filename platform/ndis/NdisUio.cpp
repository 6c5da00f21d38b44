#include "platform/ndis/NdisUio.h"

#include "platform/ndis/Win32Error.h"

#include <cstring>
#include <vector>

namespace platform::ndis {

namespace {

std::vector<std::uint8_t> wordInput(std::uint32_t word) {
    std::vector<std::uint8_t> input(sizeof word);
    std::memcpy(input.data(), &word, sizeof word);
    return input;
}

}  // namespace

ControlResult queryOidValue(ControlDevice& device, std::string_view adapterName, std::span<std::uint8_t> record,
                            std::chrono::milliseconds timeout) {
    if (record.size() < kQueryOidHeaderBytes) return {win32::InvalidParameter, 0};
    std::vector<std::uint8_t> input(record.begin(), record.begin() + kQueryOidHeaderBytes);
    input.insert(input.end(), adapterName.begin(), adapterName.end());
    input.push_back(0);
    return device.control(kIoctlQueryOidValue, input, record, timeout);
}

std::uint32_t queryBinding(ControlDevice& device, std::uint32_t index, AdapterBinding& binding) {
    std::vector<std::uint8_t> input = wordInput(index);
    std::uint8_t output[sizeof(AdapterBinding)] = {};
    ControlResult result = device.control(kIoctlQueryBinding, input, output);
    if (result.error != win32::Success) return result.error;
    if (result.bytesReturned != sizeof output) return win32::GenFailure;
    std::memcpy(&binding, output, sizeof binding);
    binding.name[sizeof binding.name - 1] = '\0';
    return win32::Success;
}

std::uint32_t requestNotification(ControlDevice& device, std::uint32_t mask, MessageQueue* queue,
                                  std::chrono::milliseconds timeout) {
    int handle = -1;
    if (mask != 0) {
        if (queue == nullptr || queue->writerHandle() < 0) return win32::InvalidParameter;
        handle = queue->writerHandle();
    }
    std::vector<std::uint8_t> input = wordInput(mask);
    ControlResult result = device.control(kIoctlRequestNotification, input, {}, timeout, handle);
    // The driver now holds the writer end; ours would keep the queue from ever seeing it go.
    if (result.error == win32::Success && handle >= 0) queue->releaseWriter();
    return result.error;
}

std::uint32_t cancelNotification(ControlDevice& device, std::chrono::milliseconds timeout) {
    return device.control(kIoctlCancelNotification, {}, {}, timeout).error;
}

}  // namespace platform::ndis
