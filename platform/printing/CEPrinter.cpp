#include "platform/printing/CEPrinter.h"

#include "platform/printing/PrinterSettings.h"
#include "platform/printing/YInterface.h"

#include <cstdint>
#include <cstring>

namespace printing {

namespace {

bool printerExists = false;

void put16(unsigned char* p, std::uint32_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}

void put32(unsigned char* p, std::uint32_t v) {
    put16(p, v);
    put16(p + 2, v >> 16);
}

}  // namespace

void CEPrinter::Create() {
    printerExists = true;
}

void CEPrinter::Destroy() {
    printerExists = false;
}

bool CEPrinter::Exists() {
    return printerExists;
}

void CEPrinter::GetYGLData(unsigned char* buffer) {
    if (!printerExists || buffer == nullptr) return;
    const auto& settings = PrinterSettings::current();
    std::memset(buffer, 0, kYglDataSize);
    std::memcpy(buffer, "YGL1", 4);
    put16(buffer + 4, static_cast<std::uint32_t>(settings.dpi));
    put16(buffer + 6, static_cast<std::uint32_t>(YInterface::kUnitsPerInch));
    put32(buffer + 8, static_cast<std::uint32_t>(settings.mediaWidthInches * 1000.0f + 0.5f));
    buffer[12] = 0;
    buffer[13] = 1;
    static const char model[] = "Thermal transfer label printer";
    std::memcpy(buffer + 14, model, sizeof model - 1);
}

}  // namespace printing
