#include "platform/hostname/DeviceHostName.h"

#include "platform/text/Conversions.h"

namespace platform::hostname {

using registry::Access;
using registry::Hive;
using registry::Key;
using registry::Status;

std::string deviceHostName(const std::shared_ptr<registry::Database>& db) {
    Key key;
    std::wstring name;
    if (!db || Key::open(db, Hive::LocalMachine, kIdentKey, Access::Read, key) != Status::Ok ||
        key.queryString(kNameValue, name) != Status::Ok)
        return {};
    return platform::text::toUtf8(name);
}

Status provisionHostNameKey(const std::shared_ptr<registry::Database>& db) {
    if (!db) return Status::StorageError;
    Key key;
    Status s = Key::create(db, Hive::LocalMachine, kIdentKey, key);
    if (s != Status::Ok) return s;
    std::wstring name;
    s = key.queryString(kNameValue, name);
    if (s == Status::Ok) return Status::Ok;
    if (s != Status::NotFound) return s;  // a name of another kind is the platform's to mend, not overwritten here
    s = key.setString(kNameValue, L"");
    return s == Status::Ok ? key.flush() : s;
}

}  // namespace platform::hostname
