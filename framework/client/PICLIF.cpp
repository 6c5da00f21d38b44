#include "framework/client/PICLIF.h"

#include "framework/client/PICLIFConfig.h"
#include "framework/props/DebugZones.h"

using namespace piclif;

bool isIPv4Address(std::string text) {
    return IPv4Address(text).isValid();
}

PICLIF::PICLIF(std::shared_ptr<ThreadFactory> factory, std::shared_ptr<PublishingPropertyManager> manager)
    : factory_(std::move(factory)),
      manager_(std::move(manager)),
      firmwareVersion_(makeStringProperty(kFirmwareVersion, kFirmwareVersionGUID, "Firmware Version",
                                          general_group::kGuid, general_group::kName)),
      firmwareBuildNumber_(makeStringProperty(kFirmwareBuildNumber, kFirmwareBuildNumberGUID, "Firmware Build Number",
                                              general_group::kGuid, general_group::kName)),
      reader_(factory_, kThreadPriority),
      componentName_(PICLIFConfig::instance().componentName()) {}

PICLIF::~PICLIF() {
    disconnect();
}

bool PICLIF::openStreamDevice(const std::wstring& deviceName) {
    disconnect();
    device_ = std::make_shared<OMTAStreamDriverInterface>(deviceName);
    if (device_->handle() == platform::device::InvalidHandle) return false;
    return start(device_);
}

bool PICLIF::connectTcp(IPv4Address address, std::uint16_t port) {
    disconnect();
    // The host's stack would take 0.0.0.0, what an invalid address gives, for this machine.
    if (!address.isValid()) return false;
    socket_ = connector_.connect(address, port);
    if (!socket_) return false;
    return start(socket_);
}

void PICLIF::stop() {
    disconnect();
}

bool PICLIF::start(const std::shared_ptr<Stream>& stream) {
    stream_ = stream;
    const PICLIFConfig& config = PICLIFConfig::instance();
    auto component = makeStringProperty(componentName_, config.componentGUID(), config.componentDisplayName(),
                                        components_group::kGuid, components_group::kName);
    agent_ = createAgent(manager_, factory_, kThreadPriority, std::move(component));
    manager_->setPublisher(agent_);
    agent_->attachStream(stream_);
    running_ = agent_->startPublisher() && reader_.start(agent_, stream_);
    if (!running_) {
        disconnect();
        return false;
    }
    registerDebugZones(manager_);
    return true;
}

std::shared_ptr<PICLServerAgent> PICLIF::createAgent(const std::shared_ptr<PublishingPropertyManager>& manager,
                                                     const std::shared_ptr<ThreadFactory>& factory, int priority,
                                                     std::shared_ptr<StringProperty> component) {
    return std::make_shared<PICLServerAgent>(manager, factory, priority, std::move(component));
}

void PICLIF::disconnect() {
    running_ = false;
    // With the reader out of every dispatch this is the agent's last reference: the farewell goes
    // out on the stream, which is still open.
    reader_.stopDispatching();
    agent_.reset();
    socket_.reset();
    device_.reset();
    // Closes the stream, which ends a read in progress, and waits for the reader to end.
    reader_.stop();
    if (stream_) {
        stream_->close();
        stream_.reset();
    }
}

void PICLIF::initialise() {
    if (displayPreferences_) return;
    displayPreferences_ = makeDisplayPreferences(manager_, agent_);
    manager_->addProperty(firmwareVersion_);
    manager_->addProperty(firmwareBuildNumber_);
}
