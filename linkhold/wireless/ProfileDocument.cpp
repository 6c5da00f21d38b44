#include "linkhold/wireless/ProfileDocument.h"

#include <climits>

#include "framework/json/JSONWriter.h"
#include "framework/streams/FileStream.h"
#include "linkhold/wireless/WirelessRadio.h"
#include "platform/fs/PrinterFileSystem.h"

namespace linkhold {

namespace {

// The connection service reads the file whenever it starts, so it must never find half of one: the
// text goes into a file of its own, which then takes the profile's place.
bool replaceWhole(const std::wstring& path, const std::string& text) {
    if (text.size() > static_cast<std::size_t>(INT_MAX)) return false;
    const std::wstring partPath = path + L".new";
    const std::string host = platform::fs::hostPath(path);
    const std::string partHost = platform::fs::hostPath(partPath);
    if (!platform::fs::ensureParentFolder(host)) return false;
    bool ok;
    {
        FileStream part(partPath, FileStream::Write | FileStream::Truncate);
        ok = part.good() && part.write(text.data(), static_cast<int>(text.size())) == static_cast<int>(text.size());
        part.close();
        ok = ok && part.good();
    }
    ok = ok && platform::fs::syncFile(partHost) && platform::fs::replaceFile(partHost, host);
    if (!ok) platform::fs::removeFile(partHost);
    return ok;
}

}  // namespace

ProfileDocument::ProfileDocument(std::wstring path) : path_(std::move(path)) {}

const JSONValue* ProfileDocument::findMember(const std::string& key) const {
    auto [found, it] = ::findMember(root_, key);
    return found ? &it->second : nullptr;
}

void ProfileDocument::setMember(const std::string& key, const JSONObject& object) {
    auto [found, it] = ::findMember(root_, key);
    if (!found || !it->second.isObject()) {
        root_[key] = JSONValue(object);
        return;
    }
    JSONObject& existing = it->second.objectValue;
    for (const auto& [memberKey, value] : object) existing[memberKey] = value;
}

std::string ProfileDocument::text() const {
    std::string out;
    appendJSONObject(out, root_);
    return out;
}

bool ProfileDocument::save(WirelessRadio& radio) const {
    if (!radio.stopService()) return false;
    const bool written = replaceWhole(path_, text());
    // Started again also after a failed write: the old profile is still whole, and a stopped
    // service would leave the printer off the network.
    const bool started = radio.startService();
    return written && started;
}

}  // namespace linkhold
