#pragma once
// The GUIDs of the wireless properties. The network list uses four of the adapter's settings'
// GUIDs for its groups' properties; the groups keep their keys apart.

namespace linkhold::wireless_guid {

inline constexpr const char* kConnectionMode = "36E21528-1425-45AB-90F5-EE619A600475";
inline constexpr const char* kSsid = "6392F424-FEF5-4303-8612-02BA66744C27";
inline constexpr const char* kAuthentication = "052E5163-6A2B-4314-BB86-668C3BB90DD7";
inline constexpr const char* kEncryption = "99CD006A-DA3A-46E9-8C8D-DCD17FEC2626";
inline constexpr const char* kEncryptedKey = "8F851886-96F1-4717-8D21-2D1E223D5574";
inline constexpr const char* kWepKeyIndex = "ADC749CE-B419-49E8-AB63-ADB4E0676E45";
inline constexpr const char* kEap = "AFA62693-D127-412F-8AB6-3C7E0708FC86";
inline constexpr const char* kInnerAuthentication = "3972C08A-5CB4-4B39-9E47-6C78EEE56418";
inline constexpr const char* kEapUserName = "068AF0B7-1DA9-49AA-ACB4-EFCECF3E1A32";
inline constexpr const char* kEapEncryptedPassword = "70D17D82-87E2-4070-8F96-6AAA13C6703B";
inline constexpr const char* kIsEnterpriseNetwork = "95EDEB42-6F8E-42D6-A599-B71058B20753";
inline constexpr const char* kCaCertificateFile = "E2FE22BB-5EC5-4A3B-B4CC-7E0491C5D102";
inline constexpr const char* kClientCertificateFile = "39F5ADE3-2BC4-4685-A66F-79EF866D3CE5";
inline constexpr const char* kClientKeyFile = "4CBD50DC-2310-415B-B273-9A5092257BDE";
inline constexpr const char* kApSsid = "745000E3-7C61-4E3B-A22D-2033DC1CE68B";
inline constexpr const char* kApAuthentication = "1D0FA693-E168-4035-8E4E-9AB7AC2FDF2D";
inline constexpr const char* kApEncryption = "C07AE1F5-9E80-408B-B35A-508DBEAF82C3";
inline constexpr const char* kApChannel = "BB73180D-5FB7-457A-B315-7458EBBD2DEF";
inline constexpr const char* kApEncryptedPassphrase = "DE8EB34C-ECE1-4071-80C1-D13CE58A5771";
inline constexpr const char* kApIpAddress = "0D9B736F-5A25-4E79-80AE-D6F407D50627";
inline constexpr const char* kApSubnetMask = "E47CC851-579B-4AD5-849A-9CAC317DB6B2";
inline constexpr const char* kApGateway = "00D55B43-8A1F-48A6-A484-4EB0771808E5";
inline constexpr const char* kDisconnect = "1955C1F6-C1EF-416C-878E-660200B99B0F";
inline constexpr const char* kSubmitWirelessConfig = "010BEB58-320D-4CAF-8306-193F5DD923EC";
inline constexpr const char* kSubmittedWirelessConfigStatus = "6E170FB8-3220-40D5-9DF9-189C69811399";
inline constexpr const char* kWirelessConnectionStatus = "BD938B15-0910-4D1E-B2B0-BAD4D0F93482";
inline constexpr const char* kSubmitScan = "5E8B825D-A4D0-4D43-8C0B-7B0188DF3A31";
inline constexpr const char* kScanComplete = "7D5CBE7C-3B8A-4CB2-BC9B-D81870B2E9F3";
inline constexpr const char* kEnableWirelessNetwork = "D527BFD4-A24B-4867-9B4D-03508ABAC7F9";
inline constexpr const char* kEnableWirelessNetworkComplete = "B9C4E7B6-2B39-4520-9950-A67719B2BD50";
inline constexpr const char* kCalibrateWirelessRadio = "82026AFC-BA94-4DE0-9F8F-B032DDBA6F5E";
inline constexpr const char* kWirelessRegulatoryDomain = "89256688-57E5-4E9D-A58F-49B0A2A720F0";

inline constexpr const char* kSignalQuality = "1FB0BE36-F792-42D7-A780-E3E81C656CDC";

inline constexpr const char* kCertificateStore = "6890AE5C-F717-46E5-B0C0-F34E1884FB12";

}  // namespace linkhold::wireless_guid
