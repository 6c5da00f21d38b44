#include "linkhold/dnssd/tests/FakeDnssd.h"

#include "linkhold/dnssd/DnssdLibrary.h"

#include <cstring>
#include <fcntl.h>
#include <unistd.h>

// The entry points have the very types the library's user calls them with.
struct linkhold::dnssd::DNSServiceRefOpaque {
    int pipe[2] = {-1, -1};
};

namespace {

using namespace linkhold::dnssd;
using Reference = DNSServiceRefOpaque;

fake_dnssd::State state;

}  // namespace

extern "C" {

__attribute__((visibility("default"))) fake_dnssd::State* fakeDnssdState() {
    return &state;
}

__attribute__((visibility("default"))) DNSServiceErrorType DNSServiceRegister(
    DNSServiceRef* sdRef, DNSServiceFlags flags, std::uint32_t interfaceIndex, const char* name, const char* regtype,
    const char* domain, const char* host, std::uint16_t port, std::uint16_t txtLen, const void* txtRecord,
    DNSServiceRegisterReply callBack, void* context) {
    fake_dnssd::Registration r;
    r.flags = flags;
    r.interfaceIndex = interfaceIndex;
    r.name = name != nullptr ? name : "<null>";
    r.regtype = regtype != nullptr ? regtype : "<null>";
    r.domain = domain != nullptr ? domain : "<null>";
    r.hostGiven = host != nullptr;
    std::memcpy(r.portBytes, &port, 2);
    r.txt.assign(static_cast<const char*>(txtRecord), txtLen);
    r.callbackGiven = callBack != nullptr;
    r.contextGiven = context != nullptr;
    // As the daemon's library does: an instance name is one DNS label, of at most 63 bytes.
    if (r.name.size() > 63) {
        state.registrations.push_back(r);
        return -65540;  // kDNSServiceErr_BadParam
    }
    if (state.handOutReference) {
        auto* reference = new Reference;
        // Non-blocking: a result processed before it is there shows as a failure, not a hang.
        if (::pipe2(reference->pipe, O_NONBLOCK) != 0) {
            delete reference;
            return -65537;
        }
        if (state.resultReady) (void)!::write(reference->pipe[1], "r", 1);
        *sdRef = reference;
        r.reference = reference;
        ++state.live;
    }
    state.registrations.push_back(r);
    return state.registerResult;
}

__attribute__((visibility("default"))) int DNSServiceRefSockFD(DNSServiceRef sdRef) {
    return sdRef->pipe[0];
}

__attribute__((visibility("default"))) DNSServiceErrorType DNSServiceProcessResult(DNSServiceRef sdRef) {
    char result;
    state.processed.push_back(sdRef);
    return ::read(sdRef->pipe[0], &result, 1) == 1 ? 0 : -65537;
}

__attribute__((visibility("default"))) void DNSServiceRefDeallocate(DNSServiceRef sdRef) {
    state.deallocated.push_back(sdRef);
    ::close(sdRef->pipe[0]);
    ::close(sdRef->pipe[1]);
    delete sdRef;
    --state.live;
}

}  // extern "C"
