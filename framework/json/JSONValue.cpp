/*
 * Implements the sorted-member object and the value's copy, assignment and comparison. Object
 * lookups go through lowerBound, a binary search over members kept in ascending key order.
 * operator[] and insert place a new member at the position found, so the order holds without
 * re-sorting. fromMembers, which the parser uses to build objects, checks the order once and sorts
 * only when it must. A value copies or moves only the member its type selects, and frees the one
 * it held before.
 */
#include "framework/json/JSONValue.h"

JSONValue& JSONObject::operator[](std::string_view key) {
    auto it = lowerBound(key);
    // A missing key goes in at its lower bound, which keeps the block sorted; the emplace may move
    // the members after it.
    if (it == members_.end() || it->first != key) it = members_.emplace(it, std::string(key), JSONValue());
    return it->second;
}

std::pair<JSONObject::iterator, bool> JSONObject::insert(Member member) {
    auto it = lowerBound(member.first);
    // An equal key already present wins: the given member is dropped and the existing iterator
    // comes back with false.
    if (it != members_.end() && it->first == member.first) return {it, false};
    return {members_.insert(it, std::move(member)), true};
}

std::pair<JSONObject::iterator, bool> JSONObject::insert(std::string key, JSONValue value) {
    return insert(Member(std::move(key), std::move(value)));
}

bool JSONObject::erase(std::string_view key) {
    auto it = find(key);
    if (it == members_.end()) return false;
    members_.erase(it);
    return true;
}

JSONObject JSONObject::fromMembers(std::vector<Member> members) {
    auto byKey = [](const Member& a, const Member& b) { return a.first < b.first; };
    // Objects that this system writes arrive in key order already.
    bool strictlyOrdered =
        std::adjacent_find(members.begin(), members.end(), [](const Member& a, const Member& b) {
            // Neighbouring keys mostly differ in their first byte.
            if (!a.first.empty() && !b.first.empty() && a.first[0] != b.first[0])
                return static_cast<unsigned char>(a.first[0]) > static_cast<unsigned char>(b.first[0]);
            // The predicate is true at the first neighbouring pair that is not strictly ascending,
            // so an equal pair such as "b","b" also counts as out of order; equal first bytes fall
            // back to the full comparison.
            return !(a.first < b.first);
        }) == members.end();
    if (!strictlyOrdered) {
        // The sort is stable, so equal keys keep their input order and std::unique then keeps the
        // first of each run: members "b"=1, "a", "b"=2 become "a", "b"=1.
        std::stable_sort(members.begin(), members.end(), byKey);
        auto sameKey = [](const Member& a, const Member& b) { return a.first == b.first; };
        members.erase(std::unique(members.begin(), members.end(), sameKey), members.end());
    }
    JSONObject object;
    object.members_ = std::move(members);
    return object;
}

std::pair<bool, JSONObject::iterator> findMember(JSONObject& object, std::string_view key) {
    auto it = object.find(key);
    return {it != object.end(), it};
}

std::pair<bool, JSONObject::const_iterator> findMember(const JSONObject& object, std::string_view key) {
    auto it = object.find(key);
    return {it != object.end(), it};
}

// All scalar members are copied whatever the type; only the container the type selects is copied,
// so the others stay empty.
JSONValue::JSONValue(const JSONValue& other)
    : floatValue(other.floatValue), integerValue(other.integerValue), boolValue(other.boolValue), type(other.type) {
    switch (type) {
        case JSONValueType::String:
            stringValue = other.stringValue;
            break;
        case JSONValueType::Object:
            objectValue = other.objectValue;
            break;
        case JSONValueType::Array:
            arrayValue = other.arrayValue;
            break;
        default:
            break;
    }
}

JSONValue& JSONValue::operator=(const JSONValue& other) {
    // Copying into a temporary first and then moving keeps a source that lives inside this value's
    // tree intact while the old member is released.
    if (this != &other) *this = JSONValue(other);
    return *this;
}

JSONValue& JSONValue::operator=(JSONValue&& other) noexcept {
    if (this != &other) {
        // other may live inside the member about to be released: take it out first.
        JSONValue taken(std::move(other));
        releaseSelected();
        takeSelected(std::move(taken));
    }
    return *this;
}

void JSONValue::releaseSelected() noexcept {
    switch (type) {
        case JSONValueType::String:
            // Swapping with an empty string frees its storage, which clear would keep.
            std::string().swap(stringValue);
            break;
        case JSONValueType::Object:
            objectValue = JSONObject();
            break;
        case JSONValueType::Array:
            JSONArray().swap(arrayValue);
            break;
        default:
            break;
    }
}

bool operator==(const JSONValue& a, const JSONValue& b) {
    if (a.type != b.type) return false;
    switch (a.type) {
        case JSONValueType::Integer:
            return a.integerValue == b.integerValue;
        case JSONValueType::Float:
            return a.floatValue == b.floatValue;
        case JSONValueType::Bool:
            return a.boolValue == b.boolValue;
        case JSONValueType::String:
            return a.stringValue == b.stringValue;
        case JSONValueType::Object:
            return a.objectValue == b.objectValue;
        case JSONValueType::Array:
            return a.arrayValue == b.arrayValue;
        case JSONValueType::Null:
            return true;
    }
    return false;
}
