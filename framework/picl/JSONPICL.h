#pragma once
// One PICL message: a JSON object whose top-level keys say what it carries. Writers add content,
// readers append what a received message carries to the caller's list. In every entry "GUID" is the
// property's key (group GUID ":" GUID) and every member is a JSON string.
//
// A message is built or read by one thread, used once, and destroyed.

#include "framework/picl/JSONImporterExporter.h"
#include "framework/picl/PropertyRecords.h"

#include <memory>

// Top-level keys of a message.
inline constexpr const char* keyPropertyGetRequests = "PropertyGetRequests";
inline constexpr const char* keyPropertySubscribeRequests = "PropertySubscribeRequests";
inline constexpr const char* keyPropertySetRequests = "PropertySetRequests";
inline constexpr const char* keyPropertyGetResponses = "PropertyGetResponses";
inline constexpr const char* keyGetAllProperties = "GetAllProperties";
inline constexpr const char* keySubscribeAllCurrentAndNewProperties = "SubscribeAllCurrentAndNewProperties";
inline constexpr const char* keyDisconnect = "Disconnect";
// Every key above: a message holding none of them carries nothing of the protocol.
inline constexpr const char* piclMessageKeys[] = {
    keyPropertyGetRequests, keyPropertySubscribeRequests,           keyPropertySetRequests, keyPropertyGetResponses,
    keyGetAllProperties,    keySubscribeAllCurrentAndNewProperties, keyDisconnect,
};

class JSONPICLImporterExporter : public JSONImporterExporter {};

class JSONPICL : public JSONPICLImporterExporter {
public:
    ~JSONPICL() override = default;

    using JSONPICLImporterExporter::importFrame;
    bool importFrame(Stream& stream) override;
    bool exportFrame(Stream& stream) override;
    void clearDocument() override;

    // Each appends one entry to its key's array (made when absent), in call order.
    virtual void addSubscribeRequest(PropertySubscribeRequest request);
    void addGetRequest(PropertyGetRequest request);
    void addSetRequest(PropertySetRequest request);

    // Each replaces its key with one entry per record, in list order; the list is consumed.
    virtual void addSubscribeRequests(std::unique_ptr<PropertySubscribeRequestList> requests);
    void addGetResponses(std::unique_ptr<PropertyGetResponseList> responses);

    // "Disconnect": the JSON string "True".
    void addDisconnect();

    // One record per element of the key's array. A missing member, or one that is not a string,
    // reads as the empty text; a key whose value is not an array gives nothing.
    void readGetRequests(PropertyGetRequestList& requests) const;
    void readSetRequests(PropertySetRequestList& requests) const;
    void readGetResponses(PropertyGetResponseList& responses) const;
};

std::unique_ptr<JSONPICL> makeJSONPICL();
