#include "platform/printing/CRegistryManager.h"

namespace printing {

CRegistryManager::CRegistryManager() : CRegistryManager(registry::Database::defaultFile()) {}

CRegistryManager::CRegistryManager(const std::filesystem::path& database) : file_(database) {}

CRegistryManager::~CRegistryManager() = default;

bool CRegistryManager::ready() {
    if (!db_) db_ = registry::Database::open(file_, &status_);
    return db_ != nullptr;
}

void CRegistryManager::SetMainKey(const std::wstring& key) {
    mainKey_ = key;
}

bool CRegistryManager::SetRegistryBytes(const std::wstring& keyName, const std::wstring& valueName,
                                        const unsigned char* bytes, int length) {
    if (length < 0 || (bytes == nullptr && length > 0)) {
        status_ = registry::Status::InvalidArgument;
        return false;
    }
    if (!ready()) return false;
    registry::Key key;
    status_ = registry::Key::create(db_, registry::Hive::LocalMachine, mainKey_ + L"\\" + keyName, key);
    if (status_ == registry::Status::Ok) status_ = key.setBinary(valueName, {bytes, static_cast<std::size_t>(length)});
    return status_ == registry::Status::Ok;
}

bool CRegistryManager::SaveRegistry() {
    if (!ready()) return false;
    status_ = db_->flush();
    return status_ == registry::Status::Ok;
}

}  // namespace printing
