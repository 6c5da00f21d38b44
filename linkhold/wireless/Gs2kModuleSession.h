#pragma once
// A session of the GS2K module layer and the module's interface in it, which the radio and the
// scanner each hold. The interface is looked up on first need and kept once found. A module that
// could not be reached (its driver not there yet) is looked for again at the next need.
//
// Threading: any thread may call; the lookup is guarded, the module layer serialises the rest.

#include <mutex>
#include <optional>

#include "linkhold/gs2k/Gs2kWlan.h"

namespace linkhold {

class Gs2kModuleSession {
public:
    // Opens the session (client version 2); a module that cannot be reached leaves it absent.
    Gs2kModuleSession();
    ~Gs2kModuleSession();
    Gs2kModuleSession(const Gs2kModuleSession&) = delete;
    Gs2kModuleSession& operator=(const Gs2kModuleSession&) = delete;

    // Null while the session is not open.
    Gs2kSession* handle();
    // The first interface whose description begins with "GS2K" and that is ready; none without a
    // session or such an interface. Opens the session first when it is not open.
    std::optional<Gs2kGuid> moduleInterface();

private:
    void openLocked();

    Gs2kSession* session_ = nullptr;
    std::mutex lock_;
    std::optional<Gs2kGuid> interface_;
};

}  // namespace linkhold
