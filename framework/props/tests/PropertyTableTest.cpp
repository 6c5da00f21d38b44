/*
 * Checks how PropertyTable registers properties under "group:guid" keys: duplicates and null are
 * refused, lookups go by key and by group, and properties and whole groups can be removed. It also
 * checks that the table owns what it holds and stays consistent under concurrent use. prop builds
 * string properties, and keysOf turns a list into "key=value" strings, so a single vector
 * comparison checks both order and content.
 */
#include "framework/props/PropertyTable.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "framework/props/StringProperty.h"

namespace {

// Only the guid, the group GUID and the value vary; both names are fixed.
std::shared_ptr<Property> prop(const char* guid, const char* group, const char* value = "") {
    return makeStringProperty(value, guid, "name", group, "group");
}

std::vector<std::string> keysOf(const PropertyList& list) {
    std::vector<std::string> keys;
    for (const auto& p : list) keys.push_back(p->propertyKey() + "=" + p->getValueString());
    return keys;
}

using Keys = std::vector<std::string>;

}  // namespace

// A second add under the same key returns false and leaves the first one found and listed; a null
// add returns false too.
TEST(PropertyTable, DuplicateKeyRefusedFirstKept) {
    PropertyTable table;
    auto first = prop("P", "G", "first");
    EXPECT_TRUE(table.addProperty(first));
    EXPECT_FALSE(table.addProperty(prop("P", "G", "second")));
    EXPECT_EQ(table.findProperty("P", "G"), first);
    PropertyList group;
    table.getGroupProperties(group, "G");
    EXPECT_EQ(keysOf(group), (Keys{"G:P=first"}));
    EXPECT_FALSE(table.addProperty(nullptr));
}

TEST(PropertyTable, LookupsByKeyAndGroup) {
    auto table = makePropertyTable();
    table->addProperty(prop("Z", "G"));
    table->addProperty(prop("A", "G"));
    table->addProperty(prop("M", "H"));
    EXPECT_TRUE(table->findProperty("A", "G"));
    EXPECT_FALSE(table->findProperty("A", "H"));
    // An empty guid finds nothing, even in a group that has members.
    EXPECT_FALSE(table->findProperty("", "G"));

    PropertyList group, all, none;
    table->getGroupProperties(group, "G");
    EXPECT_EQ(keysOf(group), (Keys{"G:Z=", "G:A="}));  // order added
    table->getAllProperties(all);
    // Unlike the group list, which keeps the order of adding (Z before A), the full list is sorted
    // by key: G:A, G:Z, H:M.
    EXPECT_EQ(keysOf(all), (Keys{"G:A=", "G:Z=", "H:M="}));  // key order, once each
    table->getGroupProperties(none, "X");
    EXPECT_TRUE(none.empty());
}

// An empty guid gives the key "G:", which is refused when the group already has a member. Alone in
// its group, it is added but cannot be found by findProperty and is missing from the full list. It
// appears once in its group and is removed by the key "E:".
TEST(PropertyTable, EmptyGuidPropertySharesTheGroupPrefix) {
    PropertyTable table;
    table.addProperty(prop("A", "G"));
    EXPECT_FALSE(table.addProperty(prop("", "G")));

    PropertyTable alone;
    auto groupOnly = prop("", "E");
    EXPECT_TRUE(alone.addProperty(groupOnly));
    EXPECT_FALSE(alone.findProperty("", "E"));
    PropertyList group, all;
    alone.getGroupProperties(group, "E");
    EXPECT_EQ(group.size(), 1u);  // listed once, not once per entry
    alone.getAllProperties(all);
    EXPECT_TRUE(all.empty());
    alone.removeProperty("E:");
    group.clear();
    alone.getGroupProperties(group, "E");
    EXPECT_TRUE(group.empty());
}

TEST(PropertyTable, RemovalOfPropertyAndGroup) {
    PropertyTable table;
    for (const char* guid : {"1", "2", "3"}) table.addProperty(prop(guid, "G"));
    table.addProperty(prop("1", "H"));

    table.removeProperty("G:2");
    // Removing a key that is absent changes nothing.
    table.removeProperty("G:none");
    PropertyList group;
    table.getGroupProperties(group, "G");
    EXPECT_EQ(keysOf(group), (Keys{"G:1=", "G:3="}));
    EXPECT_FALSE(table.findProperty("2", "G"));
    EXPECT_TRUE(table.addProperty(prop("2", "G")));  // the key is free again

    // Only the group part of the argument counts here, so "G:3" drops G:1 and G:3 alike.
    table.removeGroup("G:3");  // a full key removes its whole group
    PropertyList all;
    table.getAllProperties(all);
    EXPECT_EQ(keysOf(all), (Keys{"H:1="}));
    table.removeGroup("H");
    table.removeGroup("nothing");
    all.clear();
    table.getAllProperties(all);
    EXPECT_TRUE(all.empty());
}

// The table holds shared ownership: the property outlives its last outside pointer, and it is
// released on removal or when the table is destroyed.
TEST(PropertyTable, KeepsPropertiesAliveWhileRegistered) {
    std::weak_ptr<Property> watch;
    {
        PropertyTable table;
        {
            auto p = prop("P", "G");
            watch = p;
            table.addProperty(p);
        }
        EXPECT_FALSE(watch.expired());
        table.removeProperty("G:P");
        EXPECT_TRUE(watch.expired());
        table.addProperty(prop("Q", "G"));
        watch = table.findProperty("Q", "G");
    }
    EXPECT_TRUE(watch.expired());
}

// Each thread uses its own group and removes every odd i, leaving 100 of its 200 properties; 4
// threads times 100 gives 400.
TEST(PropertyTable, ConcurrentAddFindRemove) {
    PropertyTable table;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&table, t] {
            const std::string group = "G" + std::to_string(t);
            for (int i = 0; i < 200; ++i) {
                const std::string guid = std::to_string(i);
                EXPECT_TRUE(table.addProperty(makeStringProperty("", guid, "n", group, "g")));
                EXPECT_TRUE(table.findProperty(guid, group));
                if (i % 2) table.removeProperty(group + ":" + guid);
            }
        });
    for (auto& t : threads) t.join();
    PropertyList all;
    table.getAllProperties(all);
    EXPECT_EQ(all.size(), 400u);
}
