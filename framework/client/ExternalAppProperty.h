#pragma once
// A value that belongs to another component of the printer (or, when the component is this one, to
// this component's own table), read and set here as if it were local. When the owner cannot be
// reached at construction a local fallback property stands in for it, published as a property of
// this component under the owner's GUID and the property's GUID joined by "-". The choice is made
// once; a property server that comes up later does not replace the fallback.
//
// Threading contract: construct and call on the owner's thread (the remote fetch blocks it for at
// most the time-out; never construct it on the connection's reader thread). The agent may update a
// remote copy from its reader thread meanwhile: values are guarded by the property kinds.

#include <memory>
#include <string>

#include "framework/agent/PICLServerAgent.h"
#include "framework/client/PICLIFConfig.h"
#include "framework/props/PropertyManager.h"

template <typename Kind, typename Value>
class ExternalAppProperty {
public:
    ExternalAppProperty(Value fallbackValue, const std::shared_ptr<PICLServerAgent>& agent,
                        const std::shared_ptr<PropertyManager>& manager, std::string componentGUID, std::string GUID,
                        std::string name, std::string groupGUID, std::string groupName, int timeoutMs)
        : componentGUID_(std::move(componentGUID)),
          agent_(agent),
          manager_(manager),
          guid_(std::move(GUID)),
          name_(std::move(name)),
          groupGUID_(std::move(groupGUID)),
          groupName_(std::move(groupName)),
          lastValue_(fallbackValue) {
        if (ownComponent()) {
            if (manager) real_ = std::dynamic_pointer_cast<Kind>(manager->findProperty(guid_, groupGUID_));
        } else if (agent) {
            real_ = agent->template getRemoteProperty<Kind>(componentGUID_, groupGUID_, guid_, timeoutMs);
        }
        if (real_.expired()) makeFallback();
    }

    Value getValue() {
        if (const auto real = real_.lock()) return lastValue_ = real->getValue();
        return fallback()->getValue();
    }

    void setValue(Value value) {
        if (const auto real = real_.lock()) {
            real->setValue(value);
            lastValue_ = real->getValue();
            if (ownComponent()) return;
            // The owner changes its own value; its answer comes back through the agent.
            if (const auto agent = agent_.lock())
                agent->sendSetRequest(componentGUID_, real->getGroupGUID(), real->getGUID(), real->getValueString());
            return;
        }
        fallback()->setValue(value);
    }

    // The property that holds the value now: the owner's (or the agent's copy of it), else the
    // fallback. Empty only when the owner's property went and no fallback could be made.
    std::shared_ptr<Kind> property() const {
        if (auto real = real_.lock()) return real;
        return fallback_;
    }
    bool usesFallback() const { return fallback_ != nullptr; }

private:
    bool ownComponent() const { return componentGUID_ == PICLIFConfig::instance().componentGUID(); }

    // A property obtained at construction that has gone since (its owner withdrew it, or the
    // connection that kept the copy ended) is replaced by a fallback with the last value seen.
    const std::shared_ptr<Kind>& fallback() {
        if (!fallback_) makeFallback();
        return fallback_;
    }

    void makeFallback() {
        fallback_ = std::make_shared<Kind>(lastValue_, componentGUID_ + "-" + guid_, name_, groupGUID_, groupName_);
        if (const auto manager = manager_.lock()) manager->addProperty(fallback_);
    }

    std::weak_ptr<Kind> real_;
    std::shared_ptr<Kind> fallback_;
    std::string componentGUID_;
    // Weak: the proxy must not keep a connection's agent (and its farewell) alive past the
    // connection.
    std::weak_ptr<PICLServerAgent> agent_;
    std::weak_ptr<PropertyManager> manager_;
    std::string guid_;
    std::string name_;
    std::string groupGUID_;
    std::string groupName_;
    Value lastValue_;
};
