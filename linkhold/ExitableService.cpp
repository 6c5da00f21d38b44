#include "linkhold/ExitableService.h"

namespace linkhold {

ExitableService::ExitableService(const std::string& displayName, const std::string& componentGuid,
                                 const std::string& componentName, const std::wstring& deviceName,
                                 const std::wstring& propertyFile, const std::wstring& overrideFile,
                                 const std::wstring& logFile, std::shared_ptr<ThreadFactory> factory)
    : ServiceBase(displayName, componentGuid, componentName, deviceName, propertyFile, overrideFile, logFile,
                  std::move(factory)),
      exitEvent(makeSharedSimpleEvent(true)) {
    auto exit = makeBoolProperty(false, general_guid::kExit, "Exit", general_group::kGuid, general_group::kName);
    std::weak_ptr<SimpleEvent> event = exitEvent;
    exit->addSubscriber([event](const std::shared_ptr<Property>& property) { onExit(event, property); });
    propertyManager->addProperty(exit);
}

ExitableService::~ExitableService() {
    exitEvent.reset();
}

void ExitableService::run() {
    exitEvent->wait();
}

void ExitableService::requestExit() {
    exitEvent->set();
}

void ExitableService::onExit(const std::weak_ptr<SimpleEvent>& exitEvent, const std::shared_ptr<Property>& exit) {
    const auto flag = std::dynamic_pointer_cast<BoolProperty>(exit);
    if (!flag || !flag->getValue()) return;
    if (auto event = exitEvent.lock()) event->set();
}

}  // namespace linkhold
