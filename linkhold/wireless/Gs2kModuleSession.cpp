#include "linkhold/wireless/Gs2kModuleSession.h"

#include <string_view>

namespace linkhold {

namespace {

constexpr std::uint32_t kClientVersion = 2;

std::optional<Gs2kGuid> findModuleInterface(Gs2kSession* session) {
    Gs2kInterfaceInfoList* list = nullptr;
    if (gs2kEnumInterfaces(session, nullptr, &list) != 0 || list == nullptr) return std::nullopt;
    std::optional<Gs2kGuid> found;
    for (std::uint32_t i = 0; i < list->numberOfItems && !found; ++i) {
        const Gs2kInterfaceInfo& info = list->items()[i];
        if (std::u16string_view(info.description).starts_with(u"GS2K") && info.state != kGs2kInterfaceNotReady)
            found = info.interfaceGuid;
    }
    gs2kFreeMemory(list);
    return found;
}

}  // namespace

Gs2kModuleSession::Gs2kModuleSession() {
    std::lock_guard guard(lock_);
    openLocked();
}

void Gs2kModuleSession::openLocked() {
    if (session_ != nullptr) return;
    std::uint32_t negotiated = 0;
    if (gs2kOpenHandle(kClientVersion, nullptr, &negotiated, &session_) != 0) session_ = nullptr;
}

Gs2kSession* Gs2kModuleSession::handle() {
    std::lock_guard guard(lock_);
    return session_;
}

Gs2kModuleSession::~Gs2kModuleSession() {
    if (session_ != nullptr) gs2kCloseHandle(session_);
}

std::optional<Gs2kGuid> Gs2kModuleSession::moduleInterface() {
    std::lock_guard guard(lock_);
    openLocked();
    if (!interface_ && session_ != nullptr) interface_ = findModuleInterface(session_);
    return interface_;
}

}  // namespace linkhold
