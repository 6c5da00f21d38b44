#pragma once
// The records in which PICL entries travel inside the program. All texts are plain: the JSON writer
// escapes them on the way out.

#include <deque>
#include <memory>
#include <string>

// Status texts of a response.
inline constexpr const char* statusSuccessful = "Successful";
inline constexpr const char* statusPropertyNotFound = "Property Not Found";
inline constexpr const char* statusPropertyNoLongerAvailable = "Property No Longer Available";

// What a not-found response carries for what the answering component cannot know.
inline constexpr const char* unknownGroupText = "Unknown Group";
inline constexpr const char* unknownPropertyText = "Unknown Property";
inline constexpr const char* invalidValueText = "Invalid Value";

// A request names the property's owner, its group and the property itself.
struct PropertyRequest {
    PropertyRequest(std::string componentGUID, std::string groupGUID, std::string GUID)
        : componentGUID(std::move(componentGUID)), groupGUID(std::move(groupGUID)), GUID(std::move(GUID)) {}

    std::string componentGUID;
    std::string groupGUID;
    std::string GUID;

    friend bool operator==(const PropertyRequest&, const PropertyRequest&) = default;
};

struct PropertyGetRequest : PropertyRequest {
    using PropertyRequest::PropertyRequest;
};

struct PropertySubscribeRequest : PropertyRequest {
    using PropertyRequest::PropertyRequest;
};

struct PropertySetRequest {
    // Note the order: the constructor takes the component first, the fields hold the GUID first.
    PropertySetRequest(std::string componentGUID, std::string groupGUID, std::string GUID, std::string value)
        : GUID(std::move(GUID)),
          groupGUID(std::move(groupGUID)),
          componentGUID(std::move(componentGUID)),
          value(std::move(value)) {}

    std::string GUID;
    std::string groupGUID;
    std::string componentGUID;
    std::string value;

    friend bool operator==(const PropertySetRequest&, const PropertySetRequest&) = default;
};

struct PropertyGetResponse {
    PropertyGetResponse(std::string componentGUID, std::string componentName, std::string groupGUID,
                        std::string groupName, std::string GUID, std::string name, std::string value,
                        std::string status = statusSuccessful)
        : groupGUID(std::move(groupGUID)),
          groupName(std::move(groupName)),
          GUID(std::move(GUID)),
          name(std::move(name)),
          value(std::move(value)),
          status(std::move(status)),
          componentGUID(std::move(componentGUID)),
          componentName(std::move(componentName)) {}

    // The answer for a property that the answering component does not have.
    PropertyGetResponse(std::string componentGUID, std::string groupGUID, std::string GUID, std::string status)
        : PropertyGetResponse(std::move(componentGUID), unknownGroupText, std::move(groupGUID), unknownGroupText,
                              std::move(GUID), unknownPropertyText, invalidValueText, std::move(status)) {}

    std::string groupGUID;
    std::string groupName;
    std::string GUID;
    std::string name;
    std::string value;
    std::string status;
    std::string componentGUID;
    std::string componentName;

    friend bool operator==(const PropertyGetResponse&, const PropertyGetResponse&) = default;
};

using PropertyGetRequestList = std::deque<PropertyGetRequest>;
using PropertySubscribeRequestList = std::deque<PropertySubscribeRequest>;
using PropertySetRequestList = std::deque<PropertySetRequest>;
using PropertyGetResponseList = std::deque<PropertyGetResponse>;
