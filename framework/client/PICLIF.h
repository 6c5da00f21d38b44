#pragma once
// This program's client of the property protocol: the connection to the property server (the
// stream device or TCP), the agent bound to it, the reader thread that feeds it, the firmware
// properties and the display preferences model.
//
// Each connection attempt first takes the previous connection down and makes a new agent; a
// connection that comes up gets a reader thread of its own. There is no reconnection: once the
// server goes, reads fail and the properties stay local.
//
// Threading contract: one thread (the program's) makes, connects, initialises and destroys the
// client; the reader thread holds its own references to the stream and the agent while it reads,
// so taking the connection down from the owner's thread is safe at any time.

#include <cstdint>
#include <memory>
#include <string>

#include "framework/agent/PICLReaderThread.h"
#include "framework/agent/PICLServerAgent.h"
#include "framework/client/DisplayPreferences.h"
#include "framework/core/ThreadFactory.h"
#include "framework/props/PublishingPropertyManager.h"
#include "framework/props/StringProperty.h"
#include "framework/socket/Socket.h"
#include "framework/socket/TcpConnector.h"
#include "framework/streams/OMTAStreamDriverInterface.h"
#include "framework/util/IPv4Address.h"

// The property server's TCP port.
inline constexpr std::uint16_t piclTcpPort = 9102;

namespace piclif {
inline constexpr int kThreadPriority = 251;
inline constexpr char kFirmwareVersionGUID[] = "ACEB1224-1DAF-42A2-BBAA-4678D5D3C8DA";
inline constexpr char kFirmwareBuildNumberGUID[] = "DFB7462A-E1F1-4156-BCFB-A9B878F7FBFF";
inline constexpr char kFirmwareVersion[] = "1.1.91188";
inline constexpr char kFirmwareBuildNumber[] = "91188";
}  // namespace piclif

// True exactly when the text is a valid dotted-quad address.
bool isIPv4Address(std::string text);

class PICLIF {
public:
    PICLIF(std::shared_ptr<ThreadFactory> factory, std::shared_ptr<PublishingPropertyManager> manager);
    virtual ~PICLIF();
    PICLIF(const PICLIF&) = delete;
    PICLIF& operator=(const PICLIF&) = delete;

    // True when the device opened and the client started on it.
    bool openStreamDevice(const std::wstring& deviceName);
    // True when the socket connected and the client started on it.
    bool connectTcp(IPv4Address address, std::uint16_t port);
    // Takes the connection down: the agent says "Disconnect" while the stream is still open.
    void stop();
    // Makes the display preferences over the current agent (none when not connected) and
    // registers the firmware properties. Only the first call does anything.
    virtual void initialise();

    bool connected() const { return running_; }
    const std::shared_ptr<PICLServerAgent>& agent() const { return agent_; }
    const std::shared_ptr<DisplayPreferences>& displayPreferences() const { return displayPreferences_; }
    const std::shared_ptr<StringProperty>& firmwareVersion() const { return firmwareVersion_; }
    const std::shared_ptr<StringProperty>& firmwareBuildNumber() const { return firmwareBuildNumber_; }

private:
    // False, with the connection taken down again, when the agent or the reader cannot run.
    bool start(const std::shared_ptr<Stream>& stream);
    void disconnect();
    std::shared_ptr<PICLServerAgent> createAgent(const std::shared_ptr<PublishingPropertyManager>& manager,
                                                 const std::shared_ptr<ThreadFactory>& factory, int priority,
                                                 std::shared_ptr<StringProperty> component);

    std::shared_ptr<Stream> stream_;
    std::shared_ptr<OMTAStreamDriverInterface> device_;
    std::shared_ptr<Socket> socket_;
    std::shared_ptr<ThreadFactory> factory_;
    std::shared_ptr<PublishingPropertyManager> manager_;
    std::shared_ptr<PICLServerAgent> agent_;
    TcpConnector connector_;
    std::shared_ptr<DisplayPreferences> displayPreferences_;
    std::shared_ptr<StringProperty> firmwareVersion_;
    std::shared_ptr<StringProperty> firmwareBuildNumber_;
    bool running_ = false;
    PICLReaderThread reader_;
    std::string componentName_;
};
