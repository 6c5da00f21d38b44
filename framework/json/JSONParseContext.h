#pragma once
// What the grammar's actions build: the members and elements of the objects and arrays still open,
// each made in its place, and the document's value. Containers close in the reverse order
// of their opening, so each nesting depth has one open container of each kind at a time. Its
// members are made where they stay, in room taken at its opening for as many as the last container
// closed at that depth held: the entries of a list are mostly of one shape.
#include "framework/json/JSONValue.h"
#include "JSONGrammar.hpp"

#include <cstddef>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

// Appends the value of a double-quoted string's body: unescaped, and cut at a decoded zero byte.
void appendDoubleQuoted(std::string& out, std::string_view body);

// Tokens the scanner took after a rule's match, to be handed to the grammar one a call.
struct JSONTakenTokens {
    struct Token {
        int kind;
        JSONStringToken string;
    };
    static constexpr int room = 64;
    Token tokens[room];
    int count = 0;
    int next = 0;

    int pop(JSON_STYPE* value) {
        const Token& token = tokens[next++];
        if (token.kind == DOUBLE_QUOTED_STRING || token.kind == SINGLE_QUOTED_STRING) value->token = token.string;
        return token.kind;
    }
};

// The open containers of one kind, by nesting depth.
template <typename Item>
class OpenContainers {
public:
    void open() {
        if (depth_ == open_.size()) {
            open_.emplace_back();
            lastSizes_.push_back(0);
        }
        open_[depth_].reserve(lastSizes_[depth_]);
        ++depth_;
    }
    std::vector<Item>& innermost() { return open_[depth_ - 1]; }
    // The innermost one's items; the room left at its depth is given to the next one there.
    std::vector<Item> close() {
        std::vector<Item>& items = open_[--depth_];
        lastSizes_[depth_] = items.size();
        // Room for many more than it holds stays with the container for as long as it lives.
        if (items.capacity() > 2 * items.size() + 16) items.shrink_to_fit();
        return std::move(items);
    }
    // Drops what a failed parse left open, keeping the room.
    void clear() {
        for (std::size_t i = 0; i < depth_; ++i) open_[i].clear();
        depth_ = 0;
    }

private:
    std::vector<std::vector<Item>> open_;
    std::vector<std::size_t> lastSizes_;
    std::size_t depth_ = 0;
};

struct JSONParseContext {
    std::vector<JSONValue> values;
    OpenContainers<JSONObject::Member> objects;
    OpenContainers<JSONValue> arrays;
    JSONTakenTokens taken;
    JSONValue result;

    // A string token's value, at its length from the start when it has no escape.
    static std::string text(const JSONStringToken& token) {
        if (!token.escaped) return std::string(token.text, token.length);
        std::string out;
        appendDoubleQuoted(out, {token.text, token.length});
        return out;
    }
    // A document that is a string.
    void pushString(const JSONStringToken& token) { values.emplace_back(text(token)); }

    void openObject() { objects.open(); }
    // The member is made in its place, its value from these arguments.
    template <typename... Value>
    void addMember(const JSONStringToken& key, Value&&... value) {
        if (!key.escaped)
            objects.innermost().emplace_back(std::piecewise_construct, std::forward_as_tuple(key.text, key.length),
                                             std::forward_as_tuple(std::forward<Value>(value)...));
        else
            objects.innermost().emplace_back(std::piecewise_construct, std::forward_as_tuple(text(key)),
                                             std::forward_as_tuple(std::forward<Value>(value)...));
    }
    void addStringMember(const JSONStringToken& key, const JSONStringToken& value) {
        if (!value.escaped)
            addMember(key, std::string_view(value.text, value.length));
        else
            addMember(key, text(value));
    }
    // The innermost open object, which becomes the value of the member or element that holds it: an
    // enclosing container opened after it (by the first member or element) waits for it to close.
    JSONObject closeObject() { return JSONObject::fromMembers(objects.close()); }

    void openArray() { arrays.open(); }
    template <typename... Value>
    void addElement(Value&&... value) {
        arrays.innermost().emplace_back(std::forward<Value>(value)...);
    }
    void addStringElement(const JSONStringToken& value) {
        if (!value.escaped)
            addElement(std::string_view(value.text, value.length));
        else
            addElement(text(value));
    }
    JSONArray closeArray() { return arrays.close(); }

    // Empties the stacks of what a failed parse left, keeping their room.
    void clear() {
        values.clear();
        objects.clear();
        arrays.clear();
        taken.count = taken.next = 0;
        result = JSONValue();
    }

    void finish() {
        result = std::move(values.back());
        values.pop_back();
    }
};
