// Linkhold, the network configuration service: runs until another component sets its "Exit"
// property to true, or until SIGTERM or SIGINT, which end it the same way.

#include <pthread.h>
#include <signal.h>

#include <thread>

#include "cli/CommonOptions.h"
#include "linkhold/LinkholdService.h"
#include "linkhold/dnssd/DnssdLibrary.h"
#include "platform/kernel/StopSignals.h"

namespace {

constexpr int kReaperPriority = 253;

const cli::ProgramText kProgram{
    "linkhold",
    "Usage: linkhold\n"
    "   or: linkhold --help | --version\n",
    "The printer's network configuration service: applies the IP and Wi-Fi settings that other components\n"
    "ask for through the property server, publishes the state of every network adapter and the visible\n"
    "wireless networks, and advertises the printer by DNS Service Discovery while an adapter is connected.\n"
    "It takes no arguments and runs until another component sets its \"Exit\" property to true, or until\n"
    "SIGTERM or SIGINT.\n",
    "  PRINTER_ROOT                 the printer's file system and registry (default printer-root beside\n"
    "                               the program)\n"
    "  PRINTER_DEVICE_DIR           the device folder (\"PRN0:\", \"UIO1:\", \"GCM1:\", \"DNS1:\"); default\n"
    "                               PRINTER_ROOT/dev\n"
    "  PRINTER_NET_BACKEND          rtnetlink for the real network (only inside an ip netns namespace);\n"
    "                               otherwise an in-memory fake network\n"
    "  PRINTER_NET_FAKE_ADAPTERS    the fake network's adapters, comma-separated (eth0,GS2K_SD1)\n"
    "  PRINTER_NET_RESOLV_CONF      the real network's resolver file (default\n"
    "                               /etc/netns/NAMESPACE/resolv.conf)\n"
    "  PRINTER_NET_RUN_DIR          the real network's run folder (default PRINTER_ROOT/run/net-NAMESPACE)\n"
    "  LINKHOLD_KEY_FILE            the machine key that protects Wi-Fi secrets (default\n"
    "                               PRINTER_ROOT/machine.key)\n"
    "  LINKHOLD_CONNECT_TIMEOUT_MS  how long a wireless configuration waits for its connection (default\n"
    "                               120000)\n"
    "  UPGRADE_IPC_PREFIX           prefix of the names of the shared objects it locks (the Wi-Fi scan\n"
    "                               lock), the same for every program of one printer (default empty)\n"};

}  // namespace

int wmain() {
    namespace id = linkhold::service_identity;
    linkhold::dnssd::DnssdLibrary::quietCompatibilityWarning();
    // Blocked before any thread exists, so every thread inherits the mask and the signals wait
    // for the waiter below, which ends the service by its own exit path (no work in a handler).
    const sigset_t stops = platform::kernel::blockStopSignals();
    auto threadFactory = std::make_shared<ThreadFactory>(kReaperPriority);
    auto service = linkhold::LinkholdService::create(id::kDisplayName, id::kDevice, id::kPropertyFile,
                                                     id::kOverrideFile, id::kLogFile, threadFactory);
    if (!service) return -1;
    std::thread waiter([&stops, &service] {
        int signal = 0;
        if (sigwait(&stops, &signal) == 0) service->requestExit();
    });
    service->run();
    // After "Exit" the waiter still waits: a signal of our own ends it.
    pthread_kill(waiter.native_handle(), SIGTERM);
    waiter.join();
    service.reset();
    return 0;
}

// The service takes no arguments; any but --help and --version is refused before it starts.
int main(int argc, char** argv) {
    if (const auto done = cli::answerCommonOptions(kProgram, cli::Arguments::None, argc, argv)) return *done;
    return wmain();
}
