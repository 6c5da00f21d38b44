/*
 * Checks how JSONValue and JSONObject hold values. Each constructor picks one kind. Copies are
 * deep, and assignment replaces both kind and member, even when the source is part of the target.
 * Object keys are kept once each and in byte order; operator[], insert, findMember and fromMembers
 * each treat an existing key in their own way.
 */
#include "framework/json/JSONValue.h"

#include <gtest/gtest.h>

TEST(JSONValue, ConstructorsSelectTheKind) {
    EXPECT_EQ(JSONValue().type, JSONValueType::Null);
    EXPECT_EQ(JSONValue(5).type, JSONValueType::Integer);
    EXPECT_EQ(JSONValue(std::int64_t{-7}).integerValue, -7);
    EXPECT_EQ(JSONValue(2.5).type, JSONValueType::Float);
    EXPECT_EQ(JSONValue(true).type, JSONValueType::Bool);
    EXPECT_EQ(JSONValue("text").stringValue, "text");
    EXPECT_EQ(JSONValue(std::string("text")).type, JSONValueType::String);
    EXPECT_EQ(JSONValue(JSONObject()).type, JSONValueType::Object);
    EXPECT_EQ(JSONValue(JSONArray{1, 2}).arrayValue.size(), 2u);
}

TEST(JSONValue, CopiesAreDeepAndIndependent) {
    JSONObject inner;
    inner["k"] = "v";
    JSONValue original(JSONArray{JSONValue(inner), 3});
    JSONValue copy = original;
    // Changing the copy's nested string leaves the original's untouched, so nested objects are
    // copied, not shared.
    copy.arrayValue[0].objectValue["k"] = "changed";
    EXPECT_EQ(original.arrayValue[0].objectValue["k"].stringValue, "v");
    EXPECT_EQ(copy.arrayValue[0].objectValue["k"].stringValue, "changed");

    JSONValue moved = std::move(copy);
    EXPECT_EQ(moved.arrayValue.size(), 2u);
}

TEST(JSONValue, AssignmentTakesKindAndMemberAndReleasesTheOldOne) {
    JSONValue value(JSONArray{1, 2, 3});
    value = JSONValue("now a string");
    EXPECT_EQ(value.type, JSONValueType::String);
    // The old array is emptied when the value turns into a string.
    EXPECT_TRUE(value.arrayValue.empty());

    // Assigning a part of a value to the value itself.
    JSONObject object;
    object["child"] = JSONValue(JSONArray{JSONValue("deep")});
    JSONValue tree(object);
    // The source lives inside the target's own object, so the assignment must still work once the
    // old object is released.
    tree = tree.objectValue["child"];
    ASSERT_EQ(tree.type, JSONValueType::Array);
    EXPECT_EQ(tree.arrayValue[0].stringValue, "deep");
    // A move from the target's own element, checked the same way.
    tree = std::move(tree.arrayValue[0]);
    EXPECT_EQ(tree, JSONValue("deep"));
}

TEST(JSONObject, KeysStayInByteOrderAndOnce) {
    JSONObject object;
    object["b"] = 1;
    object["a"] = 2;
    object["B"] = 3;
    object["\xC3\xA9"] = 4;  // bytes from 0x80 up sort after ASCII
    object["ab"] = 5;        // a prefix comes first
    std::vector<std::string> keys;
    for (const auto& member : object) keys.push_back(member.first);
    EXPECT_EQ(keys, (std::vector<std::string>{"B", "a", "ab", "b", "\xC3\xA9"}));

    // Inserting an existing key returns false and keeps the old value, 2.
    EXPECT_FALSE(object.insert("a", JSONValue(99)).second);
    EXPECT_EQ(object["a"].integerValue, 2);
    EXPECT_TRUE(object.insert("c", JSONValue(6)).second);
    // The five keys from above plus "c".
    EXPECT_EQ(object.size(), 6u);
}

TEST(JSONObject, IndexingAMissingKeyAddsNull) {
    JSONObject object;
    EXPECT_TRUE(object["missing"].isNull());
    // Reading a missing key through operator[] adds it as null, so the size grows to 1.
    EXPECT_EQ(object.size(), 1u);
}

TEST(JSONObject, FindMemberMatchesExactBytes) {
    JSONObject object;
    object["GUID"] = "x";
    EXPECT_TRUE(findMember(object, "GUID").first);
    EXPECT_EQ(findMember(object, "GUID").second->second.stringValue, "x");
    // Only the exact bytes match: another case, a prefix, a longer key and the empty key all fail.
    for (const char* other : {"guid", "GUI", "GUIDS", ""}) EXPECT_FALSE(findMember(object, other).first) << other;
}

TEST(JSONObject, FromMembersKeepsTheFirstOfEqualKeys) {
    std::vector<JSONObject::Member> members;
    members.emplace_back("z", 1);
    members.emplace_back("a", 2);
    members.emplace_back("z", 3);
    members.emplace_back("a", 4);
    // For each repeated key the first value is kept (z 1, a 2), and the members come out sorted.
    JSONObject object = JSONObject::fromMembers(std::move(members));
    ASSERT_EQ(object.size(), 2u);
    EXPECT_EQ(object.begin()->first, "a");
    EXPECT_EQ(object["a"].integerValue, 2);
    EXPECT_EQ(object["z"].integerValue, 1);
}
