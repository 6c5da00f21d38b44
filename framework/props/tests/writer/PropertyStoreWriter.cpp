// Test peer: a process that keeps property values in a property file below PRINTER_ROOT.
//   property_store_writer once    sets known values and ends normally
//   property_store_writer loop    prints "ready" once its first values are in the file, then
//                                 stores ever larger values until it is killed
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "framework/props/PropertyManager.h"
#include "framework/props/UInt32Property.h"

namespace {

constexpr int kNumbers = 8;
const std::wstring kFile = L"\\Store\\Writer.txt";

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 || (std::strcmp(argv[1], "once") != 0 && std::strcmp(argv[1], "loop") != 0)) {
        std::fprintf(stderr, "usage: property_store_writer once|loop\n");
        return 2;
    }
    auto factory = std::make_shared<ThreadFactory>(251);
    auto manager = std::make_shared<PropertyManager>(factory, 251, 251, kFile, L"");
    std::vector<std::shared_ptr<UInt32Property>> numbers;
    std::uint32_t round = 0;
    for (int i = 0; i < kNumbers; ++i) {
        numbers.push_back(
            makeUInt32Property(0u, "N" + std::to_string(i), "Number " + std::to_string(i), "WRITER", "Writer"));
        manager->addPersistentProperty(numbers.back());
        round = std::max(round, numbers.back()->getValue());
    }
    auto text = makeStringProperty("", "S", "Text", "WRITER", "Writer");
    manager->addPersistentProperty(text);

    if (std::strcmp(argv[1], "once") == 0) {
        for (int i = 0; i < kNumbers; ++i) numbers[i]->setValue(static_cast<std::uint32_t>(i * 7 + 1));
        text->setValue("a value = with | signs");
        return 0;  // the manager writes what is queued as it goes
    }
    for (bool first = true;; first = false) {
        ++round;
        for (auto& number : numbers) number->setValue(round);
        text->setValue(std::string(round % 200, 'x'));
        if (first) {
            manager->flushStores();
            std::printf("ready\n");
            std::fflush(stdout);
        }
    }
}
