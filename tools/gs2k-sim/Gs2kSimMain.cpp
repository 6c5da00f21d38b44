// gs2k-sim: the GS2K Wi-Fi module's driver ("UIO1:") and connection service ("GCM1:") in the
// device folder, until SIGTERM or SIGINT. Prints "ready" once both devices listen.

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>

#include <pthread.h>
#include <thread>
#include <unistd.h>

#include "platform/device/StreamDevice.h"
#include "platform/ndis/DeviceNames.h"
#include "platform/ndis/peer/ControlServer.h"
#include "platform/registry/Registry.h"
#include "tools/gs2k-sim/ModuleSimulator.h"

namespace {

// Printed to standard error when any argument is unknown or its value is rejected; main then exits
// with status 2.
const char* kUsage =
    "usage: gs2k-sim [options]\n"
    "  --adapter=NAME            the adapter the driver shows (GS2K_SD1; GS2K_SPI1 for SPI)\n"
    "  --error-reply=PREFIX      answer AT commands beginning with PREFIX with ERROR (all: every one);\n"
    "                            may be given more than once\n"
    "  --never-join              the connection service never joins a network\n"
    "  --join-delay-ms=N         the connection service joins N ms after it starts\n"
    "  --odd-ssids               add networks with odd names (quotes, colons, commas, none, status words)\n"
    "  --networks=N              add N more networks\n"
    "  --refuse-service=WHAT     the connection service refuses start, stop or all of them\n"
    "  --status-every-ms=N       send a media-specific notification every N ms\n"
    "  --no-registry             do not create the driver's registry keys\n"
    "  --exit-with-stdin         end when standard input closes (so that it never outlives its starter)\n"
    "The device folder is PRINTER_DEVICE_DIR (or <PRINTER_ROOT>/dev).\n";

// Accepts only a whole decimal number from 0 to 10000000. For example, "250" gives 250, "25ms"
// fails because end stops at 'm', and "-1" fails the range. An empty text would leave end at the
// terminating NUL, so the empty() check is what rejects it.
bool number(std::string_view text, long& out) {
    char* end = nullptr;
    std::string copy(text);
    out = std::strtol(copy.c_str(), &end, 10);
    return !copy.empty() && *end == '\0' && out >= 0 && out <= 10000000;
}

struct ProgramOptions {
    bool registry = true;
    bool exitWithStdin = false;
};

// Every argument must match one option. If a value fails its check, as in "--networks=2000" (which
// passes number but not n <= 1000), no later branch matches either and the function returns false.
// Scalar options keep their last value, while --error-reply collects every prefix.
bool parseOptions(int argc, char** argv, gs2ksim::SimOptions& options, ProgramOptions& program) {
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        auto value = [&](std::string_view name, std::string_view& out) {
            if (!arg.starts_with(name)) return false;
            out = arg.substr(name.size());
            return true;
        };
        std::string_view v;
        long n;
        if (value("--adapter=", v) && !v.empty())
            options.adapter = v;
        else if (value("--error-reply=", v) && !v.empty())
            options.errorPrefixes.emplace_back(v);
        else if (arg == "--never-join")
            options.neverJoin = true;
        else if (value("--join-delay-ms=", v) && number(v, n))
            options.joinDelay = std::chrono::milliseconds(n);
        else if (arg == "--odd-ssids")
            options.oddSsids = true;
        else if (value("--networks=", v) && number(v, n) && n <= 1000)
            options.extraNetworks = static_cast<int>(n);
        else if (value("--refuse-service=", v) && (v == "start" || v == "stop" || v == "all")) {
            // "start" sets only refuseStart, "stop" sets only refuseStop and "all" sets both.
            // Repeats OR together, so giving start and then stop refuses both.
            options.refuseStart = options.refuseStart || v != "stop";
            options.refuseStop = options.refuseStop || v != "start";
        } else if (value("--status-every-ms=", v) && number(v, n) && n > 0)
            options.statusEvery = std::chrono::milliseconds(n);
        else if (arg == "--no-registry")
            program.registry = false;
        else if (arg == "--exit-with-stdin")
            program.exitWithStdin = true;
        else
            return false;
    }
    // With no arguments every option keeps its default.
    return true;
}

// What installing the driver leaves in the registry.
bool createDriverKeys(const std::string& adapter) {
    // The && chain stops at the first failing step, so later keys are not created. BusType is 2
    // when the adapter name contains "SPI" (as in GS2K_SPI1) and 1 otherwise. Each byte of the
    // name becomes one wide character.
    auto db = registry::Database::open(registry::Database::defaultFile());
    if (!db) return false;
    registry::Key parameters, power;
    std::wstring name(adapter.begin(), adapter.end());
    return registry::Key::create(db, registry::Hive::LocalMachine, L"Comm\\" + name + L"\\parms", parameters) ==
               registry::Status::Ok &&
           parameters.setDword(L"BusType", adapter.find("SPI") != std::string::npos ? 2 : 1) == registry::Status::Ok &&
           registry::Key::create(db, registry::Hive::LocalMachine,
                                 L"SYSTEM\\CurrentControlSet\\Control\\Power\\State\\WiFiDevice",
                                 power) == registry::Status::Ok &&
           db->flush() == registry::Status::Ok;
}

}  // namespace

// The order matters: options, registry keys, signal mask, device folder, module, then servers.
// Threads started after the mask is set inherit it.
int main(int argc, char** argv) {
    gs2ksim::SimOptions options;
    ProgramOptions program;
    if (!parseOptions(argc, argv, options, program)) {
        std::cerr << kUsage;
        return 2;
    }
    if (program.registry && !createDriverKeys(options.adapter)) {
        std::cerr << "gs2k-sim: cannot create the driver's registry keys\n";
        return 1;
    }

    // The servers' threads leave the stop signals to the main thread.
    sigset_t stopSignals;
    // The mask must be set before ModuleSimulator and the servers start their threads, so that no
    // thread takes the default action and sigwait below can collect the signal.
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    std::error_code ignored;
    // Errors here are ignored; a missing folder shows up as a listen failure below.
    std::filesystem::create_directories(platform::device::deviceDirectory(), ignored);
    // The module is declared before both servers, so it is destroyed after them. Their handlers
    // capture it by reference and must not outlive it.
    gs2ksim::ModuleSimulator module(options);
    platform::ndis::peer::ControlServer driver(
        [&](int connection, platform::ndis::ControlRequest& request) {
            // The connection number keys the module's per-connection notification queue.
            return module.driverRequest(connection, request);
        },
        [&](int connection) { module.driverConnectionClosed(connection); });
    platform::ndis::peer::ControlServer service(
        [&](int, platform::ndis::ControlRequest& request) { return module.serviceRequest(request); });
    if (!driver.listen(platform::device::devicePath(platform::ndis::kNdisUioDevice)) ||
        !service.listen(platform::device::devicePath(platform::ndis::kConnectionService))) {
        std::cerr << "gs2k-sim: cannot listen in " << platform::device::deviceDirectory() << "\n";
        return 1;
    }
    // std::endl flushes, so a starter that reads standard output sees "ready" as soon as both
    // devices listen.
    std::cout << "ready" << std::endl;
    if (program.exitWithStdin)
        std::thread([] {
            char byte;
            while (::read(STDIN_FILENO, &byte, 1) > 0) {
            }
            ::kill(::getpid(), SIGTERM);
        }).detach();

    int signal = 0;
    // Blocks until SIGTERM or SIGINT arrives, whether from outside or from the stdin thread.
    sigwait(&stopSignals, &signal);
    // Both servers stop before main returns, so no handler is still running when the module's
    // destructor joins its timer.
    driver.stop();
    service.stop();
    return 0;
}
