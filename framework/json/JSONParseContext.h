#pragma once
// What the grammar's actions build: values finished and waiting for their container, and the
// members and elements of the objects and arrays still open. Containers close in the reverse order
// of their opening, so the open ones share one stack each, and every container is made once, at its
// final size. The stacks keep their room from one parse to the next.

#include "framework/json/JSONValue.h"
#include "JSONGrammar.hpp"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Appends the value of a double-quoted string's body: unescaped, and cut at a decoded zero byte.
void appendDoubleQuoted(std::string& out, std::string_view body);

struct JSONParseContext {
    std::vector<JSONValue> values;
    std::vector<JSONObject::Member> members;
    std::vector<std::size_t> openObjects;  // where each open object's members begin
    JSONArray elements;
    std::vector<std::size_t> openArrays;
    JSONValue result;

    static void appendString(std::string& out, const JSONStringToken& token) {
        if (token.escaped)
            appendDoubleQuoted(out, {token.text, token.length});
        else
            out.append(token.text, token.length);
    }
    // The string is made where it stays.
    void pushString(const JSONStringToken& token) {
        JSONValue& value = values.emplace_back();
        value.type = JSONValueType::String;
        appendString(value.stringValue, token);
    }

    void openObject() { openObjects.push_back(members.size()); }
    void addMember(const JSONStringToken& key) {
        JSONObject::Member& member = members.emplace_back(std::string(), std::move(values.back()));
        appendString(member.first, key);
        values.pop_back();
    }
    void closeObject() {
        auto from = members.begin() + static_cast<std::ptrdiff_t>(openObjects.back());
        openObjects.pop_back();
        std::vector<JSONObject::Member> own(std::make_move_iterator(from), std::make_move_iterator(members.end()));
        members.erase(from, members.end());
        values.emplace_back(JSONObject::fromMembers(std::move(own)));
    }

    void openArray() { openArrays.push_back(elements.size()); }
    void addElement() {
        elements.push_back(std::move(values.back()));
        values.pop_back();
    }
    void closeArray() {
        auto from = elements.begin() + static_cast<std::ptrdiff_t>(openArrays.back());
        openArrays.pop_back();
        JSONArray own(std::make_move_iterator(from), std::make_move_iterator(elements.end()));
        elements.erase(from, elements.end());
        values.emplace_back(std::move(own));
    }

    // Empties the stacks of what a failed parse left, keeping their room.
    void clear() {
        values.clear();
        members.clear();
        openObjects.clear();
        elements.clear();
        openArrays.clear();
        result = JSONValue();
    }

    void finish() {
        result = std::move(values.back());
        values.pop_back();
    }
};
