#pragma once
// The in-memory JSON value of PICL messages and profile files.
//
// JSONValue is a plain record: every member exists in every value and only the one that `type`
// selects is meaningful (the others stay empty). Values own their contents; copying copies the tree.
// Not shared between threads without the owner's lock.

#include <algorithm>
#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

enum class JSONValueType { Integer = 0, Float = 1, Bool = 2, String = 3, Object = 4, Array = 5, Null = 6 };

class JSONValue;

using JSONArray = std::vector<JSONValue>;

// An ordered map from key to value, each key at most once, kept in ascending byte order of the keys.
// Members live in one sorted block, so inserting a member may move the others: a reference or
// iterator into an object is good until the next insertion into that object.
class JSONObject {
public:
    using Member = std::pair<std::string, JSONValue>;
    using iterator = std::vector<Member>::iterator;
    using const_iterator = std::vector<Member>::const_iterator;

    JSONObject() = default;

    // The member's value; a missing key is inserted first with a null value.
    JSONValue& operator[](std::string_view key);
    // Inserts the member unless the key is present; the existing member is then left untouched.
    std::pair<iterator, bool> insert(Member member);
    std::pair<iterator, bool> insert(std::string key, JSONValue value);

    iterator find(std::string_view key);
    const_iterator find(std::string_view key) const;
    bool contains(std::string_view key) const;
    // Removes the member; false when there was none.
    bool erase(std::string_view key);

    std::size_t size() const;
    bool empty() const;
    void clear();
    iterator begin();
    iterator end();
    const_iterator begin() const;
    const_iterator end() const;

    // An object of these members, taken in the order given; of two equal keys the first one stays.
    static JSONObject fromMembers(std::vector<Member> members);

    friend bool operator==(const JSONObject& a, const JSONObject& b);

private:
    iterator lowerBound(std::string_view key);

    std::vector<Member> members_;
};

// Whether the object has a member with exactly this key (same length, same bytes), and where.
std::pair<bool, JSONObject::iterator> findMember(JSONObject& object, std::string_view key);
std::pair<bool, JSONObject::const_iterator> findMember(const JSONObject& object, std::string_view key);

class JSONValue {
public:
    JSONValue() = default;
    template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char>) JSONValue(T integer)
        : integerValue(static_cast<std::int64_t>(integer)), type(JSONValueType::Integer) {}
    JSONValue(double number) : floatValue(number), type(JSONValueType::Float) {}
    JSONValue(bool flag) : boolValue(flag), type(JSONValueType::Bool) {}
    JSONValue(std::string text) : stringValue(std::move(text)), type(JSONValueType::String) {}
    JSONValue(std::string_view text) : stringValue(text), type(JSONValueType::String) {}
    JSONValue(const char* text) : stringValue(text), type(JSONValueType::String) {}
    JSONValue(JSONObject object) : objectValue(std::move(object)), type(JSONValueType::Object) {}
    JSONValue(JSONArray&& array) : arrayValue(std::move(array)), type(JSONValueType::Array) {}

    JSONValue(const JSONValue& other);
    JSONValue(JSONValue&& other) noexcept;
    // Both take the kind and the member it selects; the member this value held before is released.
    // Assigning a value from inside this value's own tree is safe.
    JSONValue& operator=(const JSONValue& other);
    JSONValue& operator=(JSONValue&& other) noexcept;

    bool isObject() const { return type == JSONValueType::Object; }
    bool isArray() const { return type == JSONValueType::Array; }
    bool isString() const { return type == JSONValueType::String; }
    bool isNull() const { return type == JSONValueType::Null; }

    // Same kind and same meaningful member.
    friend bool operator==(const JSONValue& a, const JSONValue& b);

    double floatValue = 0.0;
    std::int64_t integerValue = 0;
    bool boolValue = false;
    std::string stringValue;
    JSONObject objectValue;
    JSONArray arrayValue;
    JSONValueType type = JSONValueType::Null;

private:
    void takeSelected(JSONValue&& other) noexcept;
    void releaseSelected() noexcept;
};

// Moves are inline: parsing moves every value several times on its way into its container.
inline JSONValue::JSONValue(JSONValue&& other) noexcept {
    takeSelected(std::move(other));
}

inline void JSONValue::takeSelected(JSONValue&& other) noexcept {
    floatValue = other.floatValue;
    integerValue = other.integerValue;
    boolValue = other.boolValue;
    type = other.type;
    switch (type) {
        case JSONValueType::String:
            stringValue = std::move(other.stringValue);
            break;
        case JSONValueType::Object:
            objectValue = std::move(other.objectValue);
            break;
        case JSONValueType::Array:
            arrayValue = std::move(other.arrayValue);
            break;
        default:
            break;
    }
}

// The members of an object are complete from here on.
inline std::size_t JSONObject::size() const {
    return members_.size();
}
inline bool JSONObject::empty() const {
    return members_.empty();
}
inline void JSONObject::clear() {
    members_.clear();
}
inline JSONObject::iterator JSONObject::begin() {
    return members_.begin();
}
inline JSONObject::iterator JSONObject::end() {
    return members_.end();
}
inline JSONObject::const_iterator JSONObject::begin() const {
    return members_.begin();
}
inline JSONObject::const_iterator JSONObject::end() const {
    return members_.end();
}
inline bool JSONObject::contains(std::string_view key) const {
    return find(key) != end();
}
inline bool operator==(const JSONObject& a, const JSONObject& b) {
    return a.members_ == b.members_;
}

inline JSONObject::iterator JSONObject::lowerBound(std::string_view key) {
    return std::lower_bound(members_.begin(), members_.end(), key,
                            [](const Member& m, std::string_view k) { return std::string_view(m.first) < k; });
}

inline JSONObject::iterator JSONObject::find(std::string_view key) {
    auto it = lowerBound(key);
    return it != members_.end() && it->first == key ? it : members_.end();
}

inline JSONObject::const_iterator JSONObject::find(std::string_view key) const {
    return const_cast<JSONObject*>(this)->find(key);
}
