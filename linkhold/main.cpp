// Linkhold, the network configuration service: runs until another component sets its "Exit"
// property to true.

#include "linkhold/LinkholdService.h"

namespace {

constexpr int kReaperPriority = 253;

}  // namespace

int wmain() {
    namespace id = linkhold::service_identity;
    auto threadFactory = std::make_shared<ThreadFactory>(kReaperPriority);
    auto service = linkhold::LinkholdService::create(id::kDisplayName, id::kDevice, id::kPropertyFile,
                                                     id::kOverrideFile, id::kLogFile, threadFactory);
    if (!service) return -1;
    service->run();
    service.reset();
    return 0;
}

// Command-line arguments are not used.
int main() {
    return wmain();
}
