#pragma once
// The wireless properties, one row each: name, GUID, kind (the row's type: text, number, flag or
// trigger), the value it starts with and whether it is persistent. The adapter registers them in
// the order below, which is the order of their publication; the network list uses four of the
// rows for its groups' properties, whose groups keep their keys apart.
//
// Threading: constants only.

#include <cstdint>

namespace linkhold::wireless_property {

enum Persistence { Persistent, NotPersistent };

template <class Value>
struct Row {
    const char* name;
    const char* guid;
    Value initial;
    Persistence persistence;
};
using Text = Row<const char*>;
using Number = Row<std::uint32_t>;
using Flag = Row<bool>;
// A trigger starts false and is never persistent.
struct Trigger {
    const char* name;
    const char* guid;
};

// The adapter's group.
inline constexpr Number kConnectionMode{"Connection Mode", "36E21528-1425-45AB-90F5-EE619A600475", 0, Persistent};
inline constexpr Text kSsid{"SSID", "6392F424-FEF5-4303-8612-02BA66744C27", "", Persistent};
inline constexpr Text kAuthentication{"Authentication", "052E5163-6A2B-4314-BB86-668C3BB90DD7", "", Persistent};
inline constexpr Text kEncryption{"Encryption", "99CD006A-DA3A-46E9-8C8D-DCD17FEC2626", "", Persistent};
inline constexpr Text kEncryptedKey{"Encrypted Key", "8F851886-96F1-4717-8D21-2D1E223D5574", "", Persistent};
inline constexpr Number kWepKeyIndex{"WEP Key Index", "ADC749CE-B419-49E8-AB63-ADB4E0676E45", 1, Persistent};
inline constexpr Text kEap{"Extensible Authentication Protocol", "AFA62693-D127-412F-8AB6-3C7E0708FC86", "",
                           Persistent};
inline constexpr Number kInnerAuthentication{"Inner Authentication", "3972C08A-5CB4-4B39-9E47-6C78EEE56418", 26,
                                             Persistent};
inline constexpr Text kEapUserName{"EAP User Name", "068AF0B7-1DA9-49AA-ACB4-EFCECF3E1A32", "", Persistent};
inline constexpr Text kEapEncryptedPassword{"EAP Encrypted Password", "70D17D82-87E2-4070-8F96-6AAA13C6703B", "",
                                            Persistent};
inline constexpr Flag kIsEnterpriseNetwork{"Is Enterprise Network", "95EDEB42-6F8E-42D6-A599-B71058B20753", false,
                                           Persistent};
inline constexpr Text kCaCertificateFile{"CA Certificate File Name", "E2FE22BB-5EC5-4A3B-B4CC-7E0491C5D102", "",
                                         Persistent};
inline constexpr Text kClientCertificateFile{"Client Certificate File Name", "39F5ADE3-2BC4-4685-A66F-79EF866D3CE5", "",
                                             Persistent};
inline constexpr Text kClientKeyFile{"Client Key File Name", "4CBD50DC-2310-415B-B273-9A5092257BDE", "", Persistent};
// In the "General" group; it starts as the folder it names.
inline constexpr Text kCertificateStore{"Certificate Store", "6890AE5C-F717-46E5-B0C0-F34E1884FB12", "", NotPersistent};
inline constexpr Text kApSsid{"AP SSID", "745000E3-7C61-4E3B-A22D-2033DC1CE68B", "DIRECT-VORNE", Persistent};
inline constexpr Text kApAuthentication{"AP Authentication", "1D0FA693-E168-4035-8E4E-9AB7AC2FDF2D", "WPA2PSK",
                                        Persistent};
inline constexpr Text kApEncryption{"AP Encryption", "C07AE1F5-9E80-408B-B35A-508DBEAF82C3", "AES", Persistent};
inline constexpr Number kApChannel{"AP Channel", "BB73180D-5FB7-457A-B315-7458EBBD2DEF", 1, Persistent};
inline constexpr Text kApEncryptedPassphrase{"AP Encrypted Passphrase", "DE8EB34C-ECE1-4071-80C1-D13CE58A5771", "",
                                             Persistent};
inline constexpr Text kApIpAddress{"AP IpAddress", "0D9B736F-5A25-4E79-80AE-D6F407D50627", "192.168.0.2", Persistent};
inline constexpr Text kApSubnetMask{"AP SubnetMask", "E47CC851-579B-4AD5-849A-9CAC317DB6B2", "255.255.255.0",
                                    Persistent};
inline constexpr Text kApGateway{"AP Gateway", "00D55B43-8A1F-48A6-A484-4EB0771808E5", "192.168.0.1", Persistent};
inline constexpr Trigger kDisconnect{"Disconnect Wireless Network", "1955C1F6-C1EF-416C-878E-660200B99B0F"};
inline constexpr Trigger kSubmitWirelessConfig{"Submit Wireless Config", "010BEB58-320D-4CAF-8306-193F5DD923EC"};
inline constexpr Flag kSubmittedWirelessConfigStatus{"Submitted Wireless Config Status",
                                                     "6E170FB8-3220-40D5-9DF9-189C69811399", true, NotPersistent};
// It starts as the adapter's link stands.
inline constexpr Text kWirelessConnectionStatus{"Wireless Connection Status", "BD938B15-0910-4D1E-B2B0-BAD4D0F93482",
                                                "", NotPersistent};
inline constexpr Trigger kSubmitScan{"Submit Scan", "5E8B825D-A4D0-4D43-8C0B-7B0188DF3A31"};
inline constexpr Flag kScanComplete{"Scan Complete", "7D5CBE7C-3B8A-4CB2-BC9B-D81870B2E9F3", false, NotPersistent};
inline constexpr Flag kEnableWirelessNetwork{"Enable Wireless Network", "D527BFD4-A24B-4867-9B4D-03508ABAC7F9", true,
                                             Persistent};
inline constexpr Flag kEnableWirelessNetworkComplete{"Enable Wireless Network Complete",
                                                     "B9C4E7B6-2B39-4520-9950-A67719B2BD50", false, NotPersistent};
inline constexpr Trigger kCalibrateWirelessRadio{"Calibrate Wireless Radio", "82026AFC-BA94-4DE0-9F8F-B032DDBA6F5E"};
inline constexpr Number kWirelessRegulatoryDomain{"Wireless Regulatory domain", "89256688-57E5-4E9D-A58F-49B0A2A720F0",
                                                  0, NotPersistent};

// The network list's own: each listed network's signal quality.
inline constexpr Number kSignalQuality{"Signal Quality", "1FB0BE36-F792-42D7-A780-E3E81C656CDC", 0, NotPersistent};

}  // namespace linkhold::wireless_property
