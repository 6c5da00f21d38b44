#pragma once
// A service that runs until another component sets its "Exit" property to true. "Exit" is not
// persistent, so it starts false at every start.

#include "framework/core/SimpleEvent.h"
#include "framework/props/BoolProperty.h"
#include "linkhold/ServiceBase.h"

namespace linkhold {

namespace general_guid {
inline constexpr const char* kExit = "3C558DC5-7B75-4BA0-9BE1-9E67EAEC351F";
}  // namespace general_guid

class ExitableService : public ServiceBase {
public:
    ExitableService(const std::string& displayName, const std::string& componentGuid, const std::string& componentName,
                    const std::wstring& deviceName, const std::wstring& propertyFile, const std::wstring& overrideFile,
                    const std::wstring& logFile, std::shared_ptr<ThreadFactory> threadFactory);
    ~ExitableService() override;

    // Blocks the calling thread until "Exit" becomes true or requestExit is called.
    void run();
    // Ends run as "Exit" does; from any thread.
    void requestExit();

private:
    static void onExit(const std::weak_ptr<SimpleEvent>& exitEvent, const std::shared_ptr<Property>& exit);

    std::shared_ptr<SimpleEvent> exitEvent;
};

}  // namespace linkhold
