/*
 * Builds and reads PICL messages on the document held by JSONImporterExporter. The add methods
 * turn records into JSON objects, always listing members in key order, and then either append them
 * to a top-level array or replace that array outright. The read methods walk a top-level array and
 * turn each element back into a record, splitting its "GUID" member into group GUID and GUID.
 * Reading never fails: missing keys, values that are not arrays and members that are not strings
 * all come out as empty results. The frame methods only forward to the base class.
 */
#include "framework/picl/JSONPICL.h"

#include "framework/props/Property.h"

#include <string_view>
#include <utility>
#include <vector>

namespace {

using Members = std::vector<JSONObject::Member>;

// Members must be given in key order.
JSONValue entry(Members members) {
    return JSONValue(JSONObject::fromMembers(std::move(members)));
}

JSONValue requestEntry(std::string componentGUID, const std::string& groupGUID, const std::string& GUID) {
    Members members;
    members.reserve(2);
    members.emplace_back("Component", std::move(componentGUID));
    // makePropertyKey takes the GUID first and the group second; splitKey below reads the text
    // before the first ':' as the group GUID.
    members.emplace_back("GUID", makePropertyKey(GUID, groupGUID));
    return entry(std::move(members));
}

void appendEntry(JSONObject& document, const char* key, JSONValue value) {
    // A missing key, or one holding anything but an array, becomes an empty array before the push,
    // so an old value that is not an array is lost.
    JSONValue& list = document[key];
    if (!list.isArray()) list = JSONValue(JSONArray());
    list.arrayValue.push_back(std::move(value));
}

// The member as text; empty when missing or not a string.
std::string textOf(const JSONValue& element, std::string_view name) {
    if (!element.isObject()) return {};
    auto it = element.objectValue.find(name);
    // Returns a copy. A number or other member that is not a string reads as empty and is not
    // converted.
    return it != element.objectValue.end() && it->second.isString() ? it->second.stringValue : std::string();
}

// Group GUID and GUID of a property key. A key without ":" names both with its whole text.
std::pair<std::string, std::string> splitKey(const std::string& key) {
    // Splits at the first ':'. "G:P" gives {"G", "P"}, "a:b:c" gives {"a", "b:c"} and "" gives two
    // empty texts.
    std::size_t colon = key.find(':');
    if (colon == std::string::npos) return {key, key};
    return {key.substr(0, colon), key.substr(colon + 1)};
}

template <typename Read>
void forEachElement(const JSONObject& document, const char* key, Read read) {
    auto it = document.find(key);
    if (it == document.end() || !it->second.isArray()) return;
    for (const JSONValue& element : it->second.arrayValue) read(element);
}

}  // namespace

// These overrides only call the base class; the using declaration keeps the FrameReader overload
// reachable beside them.
bool JSONPICL::importFrame(Stream& stream) {
    return JSONImporterExporter::importFrame(stream);
}

bool JSONPICL::exportFrame(Stream& stream) {
    return JSONImporterExporter::exportFrame(stream);
}

void JSONPICL::clearDocument() {
    JSONImporterExporter::clearDocument();
}

void JSONPICL::addSubscribeRequest(PropertySubscribeRequest request) {
    // componentGUID is moved out of the record, while group and GUID are only read to build the
    // key.
    appendEntry(document(), keyPropertySubscribeRequests,
                requestEntry(std::move(request.componentGUID), request.groupGUID, request.GUID));
}

void JSONPICL::addGetRequest(PropertyGetRequest request) {
    appendEntry(document(), keyPropertyGetRequests,
                requestEntry(std::move(request.componentGUID), request.groupGUID, request.GUID));
}

void JSONPICL::addSetRequest(PropertySetRequest request) {
    // "Value" comes after "GUID" to keep the members in key order.
    Members members;
    members.reserve(3);
    members.emplace_back("Component", std::move(request.componentGUID));
    members.emplace_back("GUID", makePropertyKey(request.GUID, request.groupGUID));
    members.emplace_back("Value", std::move(request.value));
    appendEntry(document(), keyPropertySetRequests, entry(std::move(members)));
}

void JSONPICL::addSubscribeRequests(std::unique_ptr<PropertySubscribeRequestList> requests) {
    JSONArray entries;
    // A null list still writes an empty array under the key, which removes any earlier entries.
    if (requests) {
        entries.reserve(requests->size());
        for (PropertySubscribeRequest& request : *requests)
            entries.push_back(requestEntry(std::move(request.componentGUID), request.groupGUID, request.GUID));
    }
    document()[keyPropertySubscribeRequests] = JSONValue(std::move(entries));
}

void JSONPICL::addGetResponses(std::unique_ptr<PropertyGetResponseList> responses) {
    JSONArray entries;
    if (responses) {
        entries.reserve(responses->size());
        for (PropertyGetResponse& response : *responses) {
            Members members;
            // Seven members in byte order of their keys: "GUID" comes before "GroupString" because
            // 'U' sorts before 'r'.
            members.reserve(7);
            members.emplace_back("Component", std::move(response.componentGUID));
            members.emplace_back("ComponentString", std::move(response.componentName));
            members.emplace_back("GUID", makePropertyKey(response.GUID, response.groupGUID));
            members.emplace_back("GroupString", std::move(response.groupName));
            members.emplace_back("NameString", std::move(response.name));
            members.emplace_back("Status", std::move(response.status));
            members.emplace_back("Value", std::move(response.value));
            entries.push_back(entry(std::move(members)));
        }
    }
    document()[keyPropertyGetResponses] = JSONValue(std::move(entries));
}

void JSONPICL::addDisconnect() {
    // A JSON string, not the bool true.
    document()[keyDisconnect] = JSONValue("True");
}

void JSONPICL::readGetRequests(PropertyGetRequestList& requests) const {
    // Records are appended to the caller's list, which is not cleared first. An element that is
    // not an object gives a record of empty texts.
    forEachElement(document(), keyPropertyGetRequests, [&](const JSONValue& element) {
        auto [groupGUID, GUID] = splitKey(textOf(element, "GUID"));
        requests.emplace_back(textOf(element, "Component"), std::move(groupGUID), std::move(GUID));
    });
}

void JSONPICL::readSetRequests(PropertySetRequestList& requests) const {
    forEachElement(document(), keyPropertySetRequests, [&](const JSONValue& element) {
        auto [groupGUID, GUID] = splitKey(textOf(element, "GUID"));
        // The arguments follow the constructor's order, component first, even though the record
        // stores the GUID first.
        requests.emplace_back(textOf(element, "Component"), std::move(groupGUID), std::move(GUID),
                              textOf(element, "Value"));
    });
}

void JSONPICL::readGetResponses(PropertyGetResponseList& responses) const {
    forEachElement(document(), keyPropertyGetResponses, [&](const JSONValue& element) {
        auto [groupGUID, GUID] = splitKey(textOf(element, "GUID"));
        // Status is read from the message, so a missing one reads as empty rather than the
        // constructor's default of "Successful".
        responses.emplace_back(textOf(element, "Component"), textOf(element, "ComponentString"), std::move(groupGUID),
                               textOf(element, "GroupString"), std::move(GUID), textOf(element, "NameString"),
                               textOf(element, "Value"), textOf(element, "Status"));
    });
}

std::unique_ptr<JSONPICL> makeJSONPICL() {
    return std::make_unique<JSONPICL>();
}
