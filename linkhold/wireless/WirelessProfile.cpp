#include "linkhold/wireless/WirelessProfile.h"

#include "linkhold/wireless/AlgorithmNames.h"

namespace linkhold {

namespace {

constexpr const char* kStation = "STA";
constexpr const char* kAccessPoint = "LAP";

}  // namespace

WirelessProfile::WirelessProfile(std::wstring path, const std::string& ssid, const std::string& authentication,
                                 const std::string& encryption)
    : ProfileDocument(std::move(path)) {
    root_["mode"] = JSONValue(kStation);
    setMember(kStation, JSONObject::fromMembers({
                            {"StaSSID", JSONValue(ssid)},
                            {"Authentication", JSONValue(authentication)},
                            {"Encryption", JSONValue(encryption)},
                        }));
}

WirelessProfile::WirelessProfile(std::wstring path, const std::string& ssid, const std::string& authentication,
                                 const std::string& encryption, std::uint32_t channel,
                                 const std::string& protectedPassphrase)
    : ProfileDocument(std::move(path)) {
    root_["mode"] = JSONValue(kAccessPoint);
    setMember(kAccessPoint, JSONObject::fromMembers({
                                {"APSSID", JSONValue(ssid)},
                                {"APAuthentication", JSONValue(authenticationNumber(authentication))},
                                {"APCipher", JSONValue(cipherNumber(encryption))},
                                {"APChannel", JSONValue(channel)},
                                {"APWPAPassPhrase", JSONValue(protectedPassphrase)},
                            }));
}

SecuredWirelessProfile::SecuredWirelessProfile(std::wstring path, const std::string& ssid,
                                               const std::string& authentication, const std::string& encryption,
                                               const std::string& protectedKey, std::uint32_t keyIndex)
    : WirelessProfile(std::move(path), ssid, authentication, encryption) {
    setMember(kStation, JSONObject::fromMembers({
                            {"Key", JSONValue(protectedKey)},
                            {"KeyIndex", JSONValue(keyIndex)},
                        }));
}

SecuredWirelessProfile::SecuredWirelessProfile(std::wstring path, const std::string& ssid,
                                               const std::string& authentication, const std::string& encryption,
                                               std::uint32_t innerAuthentication)
    : WirelessProfile(std::move(path), ssid, authentication, encryption) {
    setMember(kStation, JSONObject::fromMembers({{"InnerAuth", JSONValue(innerAuthentication)}}));
}

EnterpriseWirelessProfile::EnterpriseWirelessProfile(std::wstring path, const std::string& ssid,
                                                     const std::string& authentication, const std::string& encryption,
                                                     std::uint32_t innerAuthentication, const std::string& userName,
                                                     const std::string& protectedPassword)
    : SecuredWirelessProfile(std::move(path), ssid, authentication, encryption, innerAuthentication) {
    setMember(kStation, JSONObject::fromMembers({
                            {"EAP", JSONValue("peap")},
                            {"UserName", JSONValue(userName)},
                            {"Password", JSONValue(protectedPassword)},
                        }));
}

EnterpriseWirelessProfile::EnterpriseWirelessProfile(std::wstring path, const std::string& ssid,
                                                     const std::string& authentication, const std::string& encryption,
                                                     std::uint32_t innerAuthentication,
                                                     const std::string& caCertificateFile,
                                                     const std::string& clientCertificateFile,
                                                     const std::string& clientKeyFile)
    : SecuredWirelessProfile(std::move(path), ssid, authentication, encryption, innerAuthentication) {
    setMember(kStation, JSONObject::fromMembers({
                            {"EAP", JSONValue("tls")},
                            {"CACert", JSONValue(caCertificateFile)},
                            {"ClientCert", JSONValue(clientCertificateFile)},
                            {"ClientKey", JSONValue(clientKeyFile)},
                        }));
}

}  // namespace linkhold
