#pragma once
// For tests: a component on a publishing manager, connected through "PRN0:" to the property-server
// simulator as a program connects at start-up, and the checks on the frames the server received.

#include <memory>
#include <string>

#include "framework/agent/PICLReaderThread.h"
#include "framework/agent/PICLServerAgent.h"
#include "framework/picl/JSONPICL.h"
#include "framework/props/PublishingPropertyManager.h"
#include "framework/streams/OMTAStreamDriverInterface.h"

namespace linkhold::testing {

inline constexpr char kTestComponentGuid[] = "5D1E4F2A-0000-4000-8000-00000000A1F1";

// Whether the message carries a response for the key with the value and status.
inline bool carries(const JSONObject& message, const std::string& key, const std::string& value,
                    const std::string& status = statusSuccessful) {
    JSONPICL picl;
    picl.document() = message;
    PropertyGetResponseList responses;
    picl.readGetResponses(responses);
    for (const auto& r : responses)
        if (makePropertyKey(r.GUID, r.groupGUID) == key && r.status == status &&
            (status != statusSuccessful || r.value == value))
            return true;
    return false;
}

class ServerLink {
public:
    ServerLink(std::shared_ptr<PublishingPropertyManager> manager, std::shared_ptr<ThreadFactory> factory)
        : manager_(std::move(manager)), factory_(factory), reader_(factory, 251) {}
    ~ServerLink() {
        agent_.reset();
        reader_.stop();
    }
    ServerLink(const ServerLink&) = delete;
    ServerLink& operator=(const ServerLink&) = delete;

    bool connect() {
        auto device = std::make_shared<OMTAStreamDriverInterface>(L"PRN0:");
        auto component = makeStringProperty("wireless test", kTestComponentGuid, "Wireless Test",
                                            "ADC1E631-2C12-4267-B128-95830EC9857D", "Components");
        agent_ = std::make_shared<PICLServerAgent>(manager_, factory_, 251, component);
        manager_->setPublisher(agent_);
        agent_->attachStream(device);
        return agent_->startPublisher() && reader_.start(agent_, device);
    }

private:
    std::shared_ptr<PublishingPropertyManager> manager_;
    std::shared_ptr<ThreadFactory> factory_;
    std::shared_ptr<PICLServerAgent> agent_;
    PICLReaderThread reader_;
};

}  // namespace linkhold::testing
