#include "linkhold/dnssd/DnssdLibrary.h"

#include <cstdio>
#include <cstdlib>

namespace linkhold::dnssd {

namespace {

using RegisterFunction = DNSServiceErrorType (*)(DNSServiceRef*, DNSServiceFlags, std::uint32_t, const char*,
                                                 const char*, const char*, const char*, std::uint16_t, std::uint16_t,
                                                 const void*, DNSServiceRegisterReply, void*);
using DeallocateFunction = void (*)(DNSServiceRef);
using ProcessResultFunction = DNSServiceErrorType (*)(DNSServiceRef);
using SockFdFunction = int (*)(DNSServiceRef);

template <class Function>
Function as(void* address) {
    return reinterpret_cast<Function>(address);
}

}  // namespace

DnssdLibrary& DnssdLibrary::process() {
    static DnssdLibrary library(kModuleName);
    return library;
}

void DnssdLibrary::quietCompatibilityWarning() {
    ::setenv("AVAHI_COMPAT_NOWARN", "1", 0);
}

// Its D-Bus layer keeps process-wide state that unloading at exit would leave dangling.
DnssdLibrary::DnssdLibrary(const std::string& moduleName)
    : module_(moduleName, platform::module::LoadableModule::Release::StayResident) {}

void* DnssdLibrary::Entry::resolve(DnssdLibrary& library) {
    std::call_once(once_, [&] {
        library.reportMissingOnce();
        address_ = library.module_.entryPoint(name_);
    });
    return address_;
}

void DnssdLibrary::reportMissingOnce() {
    if (module_.loaded()) return;
    std::call_once(reported_, [&] {
        std::fprintf(stderr, "linkhold: DNS-SD library %s not loaded (%s): the printer is not advertised\n",
                     module_.name().c_str(), module_.loadError().c_str());
    });
}

DNSServiceErrorType DnssdLibrary::DNSServiceRegister(DNSServiceRef* sdRef, DNSServiceFlags flags,
                                                     std::uint32_t interfaceIndex, const char* name,
                                                     const char* regtype, const char* domain, const char* host,
                                                     std::uint16_t port, std::uint16_t txtLen, const void* txtRecord,
                                                     DNSServiceRegisterReply callBack, void* context) {
    const auto call = as<RegisterFunction>(register_.resolve(*this));
    if (call == nullptr) return kDNSServiceErr_ServiceNotRunning;
    return call(sdRef, flags, interfaceIndex, name, regtype, domain, host, port, txtLen, txtRecord, callBack, context);
}

void DnssdLibrary::DNSServiceRefDeallocate(DNSServiceRef sdRef) {
    if (const auto call = as<DeallocateFunction>(deallocate_.resolve(*this))) call(sdRef);
}

DNSServiceErrorType DnssdLibrary::DNSServiceProcessResult(DNSServiceRef sdRef) {
    const auto call = as<ProcessResultFunction>(processResult_.resolve(*this));
    return call == nullptr ? kDNSServiceErr_ServiceNotRunning : call(sdRef);
}

int DnssdLibrary::DNSServiceRefSockFD(DNSServiceRef sdRef) {
    const auto call = as<SockFdFunction>(sockFd_.resolve(*this));
    return call == nullptr ? -1 : call(sdRef);
}

}  // namespace linkhold::dnssd
