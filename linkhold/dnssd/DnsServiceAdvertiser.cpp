#include "linkhold/dnssd/DnsServiceAdvertiser.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <poll.h>

#include "platform/hostname/DeviceHostName.h"
#include "platform/ndis/DeviceNames.h"
#include "platform/ndis/ServiceControl.h"
#include "platform/ndis/Win32Error.h"
#include "platform/text/Utf8.h"

namespace linkhold {

namespace {

constexpr std::size_t kMaxTxtString = 255;
// A DNS label, which the instance name is, holds at most 63 bytes.
constexpr std::size_t kMaxLabel = 63;

// The text cut to at most `limit` bytes, never inside a character.
std::string cutAtCharacter(std::string text, std::size_t limit) {
    text.resize(platform::text::utf8Beginning(text, limit).size());
    return text;
}

// Whether a result waits on the reference's socket within the time. The library answers a
// registration at once; processing before that would block the caller for as long as the daemon
// stays silent.
bool resultReady(dnssd::DnssdLibrary& library, dnssd::DNSServiceRef reference, std::chrono::milliseconds wait) {
    const int fd = library.DNSServiceRefSockFD(reference);
    if (fd < 0) return false;
    pollfd watched{fd, POLLIN, 0};
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        const int ready = ::poll(&watched, 1, static_cast<int>(std::max<long long>(left.count(), 0)));
        if (ready >= 0 || errno != EINTR) return ready > 0 && (watched.revents & POLLIN) != 0;
    }
}

}  // namespace

std::string advertisedTxtRecord(const std::string& productName) {
    const std::string text = cutAtCharacter("product=Vorne " + productName, kMaxTxtString);
    return static_cast<char>(text.size()) + text;
}

WindowsDnsServiceAdvertiser::WindowsDnsServiceAdvertiser(dnssd::DnssdLibrary& library,
                                                         std::shared_ptr<registry::Database> registry,
                                                         std::chrono::milliseconds resultWait)
    : library_(library),
      registry_(std::move(registry)),
      resultWait_(resultWait),
      device_(platform::ndis::kDnsSdService) {}

WindowsDnsServiceAdvertiser::~WindowsDnsServiceAdvertiser() {
    std::lock_guard lock(lock_);
    withdrawLocked();
}

void WindowsDnsServiceAdvertiser::advertise(const std::string& productName) {
    std::lock_guard lock(lock_);
    if (reference_ != nullptr) return;
    const std::string txt = advertisedTxtRecord(productName);
    // The library refuses a longer name, which would leave the printer unadvertised.
    const std::string name = cutAtCharacter(hostName(), kMaxLabel);
    dnssd::DNSServiceRef reference = nullptr;
    const auto error =
        library_.DNSServiceRegister(&reference, 0, 0, name.c_str(), serviceType.c_str(), domain.c_str(), nullptr,
                                    htons(port), static_cast<std::uint16_t>(txt.size()), txt.data(), nullptr, nullptr);
    if (error != dnssd::kDNSServiceErr_NoError || reference == nullptr) return;
    reference_ = reference;
    if (resultReady(library_, reference_, resultWait_)) library_.DNSServiceProcessResult(reference_);
}

void WindowsDnsServiceAdvertiser::withdraw() {
    std::lock_guard lock(lock_);
    withdrawLocked();
}

void WindowsDnsServiceAdvertiser::withdrawLocked() {
    if (reference_ == nullptr) return;
    library_.DNSServiceRefDeallocate(reference_);
    reference_ = nullptr;
}

bool WindowsDnsServiceAdvertiser::restartService() {
    std::lock_guard lock(lock_);
    using namespace platform::ndis;
    if (!device_.isOpen()) return false;
    return device_.control(kIoctlServiceStop, {}, {}).error == win32::Success &&
           device_.control(kIoctlServiceStart, {}, {}).error == win32::Success;
}

std::string WindowsDnsServiceAdvertiser::hostName() const {
    return platform::hostname::deviceHostName(registry_);
}

}  // namespace linkhold
