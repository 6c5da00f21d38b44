#pragma once
// The DNS Service Discovery library with the dns_sd interface, loaded at run time: the printer runs
// normally without it and is then never advertised. Each wrapper has the arguments and result of
// the library function of the same name; an entry point is looked up the first time its wrapper
// is called and kept. Without the library, or the entry point, a wrapper returns
// kDNSServiceErr_ServiceNotRunning (DNSServiceRefSockFD: -1), and a missing library is reported
// once, on stderr.
//
// Threading contract: the wrappers may be called from any thread; a reference is used by one
// thread at a time (the caller's lock).

#include <cstdint>
#include <mutex>
#include <string>

#include "platform/module/LoadableModule.h"

namespace linkhold::dnssd {

// The interface's own types, as its functions take them.
struct DNSServiceRefOpaque;
using DNSServiceRef = DNSServiceRefOpaque*;
using DNSServiceFlags = std::uint32_t;
using DNSServiceErrorType = std::int32_t;
using DNSServiceRegisterReply = void (*)(DNSServiceRef, DNSServiceFlags, DNSServiceErrorType, const char* name,
                                         const char* regtype, const char* domain, void* context);

inline constexpr DNSServiceErrorType kDNSServiceErr_NoError = 0;
inline constexpr DNSServiceErrorType kDNSServiceErr_ServiceNotRunning = -65563;

class DnssdLibrary {
public:
    // Avahi's dns_sd library on this platform.
    static constexpr const char* kModuleName = "libdns_sd.so.1";

    // The process's library, loaded on first use and kept to the end of the process.
    static DnssdLibrary& process();
    // Avahi's library warns on stderr, at first use, that it is a compatibility layer, unless
    // AVAHI_COMPAT_NOWARN is set: sets it for the process, keeping a value the user gave. Call it
    // before any thread starts (setenv is not safe beside other threads).
    static void quietCompatibilityWarning();

    explicit DnssdLibrary(const std::string& moduleName);
    DnssdLibrary(const DnssdLibrary&) = delete;
    DnssdLibrary& operator=(const DnssdLibrary&) = delete;

    bool loaded() const { return module_.loaded(); }

    DNSServiceErrorType DNSServiceRegister(DNSServiceRef* sdRef, DNSServiceFlags flags, std::uint32_t interfaceIndex,
                                           const char* name, const char* regtype, const char* domain, const char* host,
                                           std::uint16_t port, std::uint16_t txtLen, const void* txtRecord,
                                           DNSServiceRegisterReply callBack, void* context);
    void DNSServiceRefDeallocate(DNSServiceRef sdRef);
    DNSServiceErrorType DNSServiceProcessResult(DNSServiceRef sdRef);
    // The socket that becomes readable when a result waits for DNSServiceProcessResult.
    int DNSServiceRefSockFD(DNSServiceRef sdRef);

private:
    // One entry point, looked up by name on first use.
    class Entry {
    public:
        explicit Entry(const char* name) : name_(name) {}
        void* resolve(DnssdLibrary& library);

    private:
        const char* name_;
        std::once_flag once_;
        void* address_ = nullptr;
    };

    void reportMissingOnce();

    platform::module::LoadableModule module_;
    std::once_flag reported_;
    Entry register_{"DNSServiceRegister"};
    Entry deallocate_{"DNSServiceRefDeallocate"};
    Entry processResult_{"DNSServiceProcessResult"};
    Entry sockFd_{"DNSServiceRefSockFD"};
};

}  // namespace linkhold::dnssd
