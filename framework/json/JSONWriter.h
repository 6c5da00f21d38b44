#pragma once
// The JSON text of a value. No white space is written but one blank after each colon; object members
// come in key order.
//
// Every string and every key is escaped here and nowhere else: text is stored in a JSONValue as it
// is, never escaped beforehand. Plain text comes out unchanged, and the output is always UTF-8.

#include "framework/json/JSONValue.h"

#include <ostream>
#include <string>
#include <string_view>

std::ostream& writeJSON(std::ostream& out, const JSONValue& value);
std::ostream& writeJSONObject(std::ostream& out, const JSONObject& object);
std::ostream& writeJSONArray(std::ostream& out, const JSONArray& array);

// The same texts, appended to a string.
void appendJSON(std::string& out, const JSONValue& value);
void appendJSONObject(std::string& out, const JSONObject& object);
void appendJSONArray(std::string& out, const JSONArray& array);

// The text as the body of a JSON string: the quote, the backslash and the control bytes escaped
// (\b \t \n \f \r, the others as \u00xx); well-formed UTF-8, '/' and 0x7F included, unchanged. A byte
// that is not part of well-formed UTF-8 (platform/text's readUtf8) becomes the four characters \xhh,
// the backslash escaped ("\\xff" in the JSON text): a peer reads a text that says what the byte was.
std::string escapeJsonString(std::string_view text);
