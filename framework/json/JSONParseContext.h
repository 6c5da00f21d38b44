#pragma once
// What the grammar's actions build. Values wait on one stack until their container takes them, the
// keys of open objects' members on another. A container opens with its first item (or at its end
// when it has none) and closes before the container around it can open, so each open container's
// items are the top of the stacks from the places it marked. A closed container takes its items in
// one block of exactly their number. The stacks keep their room from one parse to the next.
#include "framework/json/JSONValue.h"
#include "JSONGrammar.hpp"

#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Appends the value of a double-quoted string's body: unescaped, and cut at a decoded zero byte.
void appendDoubleQuoted(std::string& out, std::string_view body);

struct JSONParseContext {
    std::vector<JSONValue> values;
    std::vector<JSONStringToken> keys;
    // Where the items of each open object and array begin on the stacks, innermost last.
    struct ObjectStart {
        std::size_t keys;
        std::size_t values;
    };
    std::vector<ObjectStart> objectStarts;
    std::vector<std::size_t> arrayStarts;
    JSONValue result;
    // Why the parse failed, as the parser or the scanner wrote it (their messages are literals).
    const char* failure = nullptr;

    // A string token's value.
    static std::string text(const JSONStringToken& token) {
        if (!token.escaped) return std::string(token.text, token.length);
        std::string out;
        appendDoubleQuoted(out, {token.text, token.length});
        return out;
    }

    template <typename Value>
    void push(Value&& value) {
        values.emplace_back(std::forward<Value>(value));
    }
    void pushString(const JSONStringToken& token) {
        if (token.escaped)
            values.emplace_back(text(token));
        else
            values.emplace_back(std::string_view(token.text, token.length));
    }

    void openObject() { objectStarts.push_back({keys.size(), values.size()}); }
    // The value on top of the stack is the first member's.
    void openObjectWithMember(const JSONStringToken& key) {
        objectStarts.push_back({keys.size(), values.size() - 1});
        keys.push_back(key);
    }
    // The member of this key and the value on top of the stack.
    void addMember(const JSONStringToken& key) { keys.push_back(key); }
    JSONObject closeObject() {
        auto [firstKey, firstValue] = objectStarts.back();
        objectStarts.pop_back();
        std::vector<JSONObject::Member> members;
        members.reserve(keys.size() - firstKey);
        for (std::size_t i = firstKey, v = firstValue; i < keys.size(); ++i, ++v)
            members.emplace_back(text(keys[i]), std::move(values[v]));
        keys.resize(firstKey);
        values.erase(values.begin() + static_cast<std::ptrdiff_t>(firstValue), values.end());
        return JSONObject::fromMembers(std::move(members));
    }

    void openArray() { arrayStarts.push_back(values.size()); }
    // The value on top of the stack is the array's first element.
    void openArrayWithElement() { arrayStarts.push_back(values.size() - 1); }
    JSONArray closeArray() {
        auto first = values.begin() + static_cast<std::ptrdiff_t>(arrayStarts.back());
        arrayStarts.pop_back();
        JSONArray elements(std::make_move_iterator(first), std::make_move_iterator(values.end()));
        values.erase(first, values.end());
        return elements;
    }

    void finish() {
        result = std::move(values.back());
        values.pop_back();
    }

    // Drops what a parse left, keeping the room.
    void clear() {
        values.clear();
        keys.clear();
        objectStarts.clear();
        arrayStarts.clear();
        result = JSONValue();
        failure = nullptr;
    }
};
