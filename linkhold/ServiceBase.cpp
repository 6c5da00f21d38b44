#include "linkhold/ServiceBase.h"

#include "framework/props/DebugZones.h"

namespace linkhold {

ServiceBase::ServiceBase(const std::string& displayName, const std::string& componentGuid,
                         const std::string& componentName, const std::wstring& deviceName,
                         const std::wstring& propertyFile, const std::wstring& overrideFile,
                         const std::wstring& logFile, std::shared_ptr<ThreadFactory> factory)
    : deviceStream(std::make_shared<OMTAStreamDriverInterface>(deviceName)), threadFactory(std::move(factory)) {
    receiveThread = std::make_shared<PICLReaderThread>(threadFactory, kReceivePriority);
    propertyManager = std::make_shared<PublishingPropertyManager>(threadFactory, kManagerPriority, kManagerPriority,
                                                                  propertyFile, overrideFile);
    auto component =
        makeStringProperty(displayName, componentGuid, componentName, components_group::kGuid, components_group::kName);
    agent = std::make_shared<PICLServerAgent>(propertyManager, threadFactory, kAgentPriority, component);
    errorLog = std::make_shared<ErrorLog>(propertyManager, threadFactory, kErrorLogPriority, logFile);
    propertyManager->setPublisher(agent);
    propertyManager->startWorker();
    agent->startPublisher();
    agent->attachStream(deviceStream);
    receiveThread->start(agent, deviceStream);
    registerDebugZones(propertyManager);
}

ServiceBase::~ServiceBase() {
    // The receive thread first gives the agent up, so that releasing the agent writes its
    // "Disconnect" while the device is open; then the thread ends, and the device goes last.
    receiveThread->stopDispatching();
    errorLog.reset();
    agent.reset();
    receiveThread.reset();
    propertyManager.reset();
    threadFactory.reset();
    deviceStream.reset();
}

}  // namespace linkhold
