#include "linkhold/wireless/ProfileDocument.h"

#include <cstdio>

#include "framework/json/JSONWriter.h"
#include "linkhold/wireless/WirelessRadio.h"
#include "platform/fs/PrinterFileSystem.h"

namespace linkhold {

namespace {

// The connection service reads the file whenever it starts, so it must never find half of one: the
// text goes into a file of its own, which then takes the profile's place. It holds the network's
// secrets (protected, but still theirs), so only its owner reads it.
bool replaceWhole(const std::wstring& path, const std::string& text) {
    const std::string host = platform::fs::hostPath(path);
    const std::string why = platform::fs::replaceFileWith(host, platform::fs::hostPath(path + L".new"), {text}, 0600);
    // The submit only shows "Failed": what stopped it is said here.
    if (!why.empty())
        std::fprintf(stderr, "linkhold: cannot write %s: %s; the submitted configuration fails\n", host.c_str(),
                     why.c_str());
    return why.empty();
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
