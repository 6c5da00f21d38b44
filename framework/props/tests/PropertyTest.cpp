/*
 * Tests the string, unsigned, bool and trigger properties: their keys, how setValueString and
 * loadValueString read text, and that notification comes only on a change. They also cover
 * subscriber order and re-entry, how a trigger combines its subscribers' reports, and concurrent
 * setters. Recorder keeps the text a property held at each notification.
 */
#include "framework/props/BoolProperty.h"
#include "framework/props/StringProperty.h"
#include "framework/props/UInt32Property.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// Counts the notifications a property gives and what it held at each.
struct Recorder {
    std::vector<std::string> seen;
    // The subscriber captures this, so a Recorder must outlive every notification of the property
    // it is attached to.
    void attach(const std::shared_ptr<Property>& property) {
        property->addSubscriber([this](std::shared_ptr<Property> p) { seen.push_back(p->getValueString()); });
    }
};

}  // namespace

TEST(Property, KeyIsGroupThenGuid) {
    // The guid comes first in the arguments, but the key puts the group first: ("B", "A") gives
    // "A:B".
    EXPECT_EQ(makePropertyKey("B", "A"), "A:B");
    auto p = makeStringProperty("v", "G1", "Name", "GG", "Group");
    EXPECT_EQ(p->propertyKey(), "GG:G1");
    EXPECT_EQ(p->getGUID(), "G1");
    EXPECT_EQ(p->getName(), "Name");
    EXPECT_EQ(p->getGroupGUID(), "GG");
    EXPECT_EQ(p->getGroupName(), "Group");
}

// For unsigned text, leading blanks are skipped, trailing text is dropped, "-1" wraps to
// 4294967295, and letters, empty text or values over 32 bits are refused silently. For bool, only
// a case-blind "false" gives False, so "0", "no", "" and "true " all give True. In every case the
// publish string equals the value string.
TEST(Property, SetValueStringNotifiesOnlyOnChange) {
    struct Case {
        const char* what;
        std::shared_ptr<Property> property;
        const char* text;
        std::string after;
        bool notifies;
    } cases[] = {
        {"string same", makeStringProperty("abc", "g", "n", "G", "N"), "abc", "abc", false},
        {"string new", makeStringProperty("abc", "g", "n", "G", "N"), "abd", "abd", true},
        {"string to empty", makeStringProperty("abc", "g", "n", "G", "N"), "", "", true},
        {"uint same", makeUInt32Property(7u, "g", "n", "G", "N"), "7", "7", false},
        {"uint blank then digit", makeUInt32Property(0u, "g", "n", "G", "N"), " 7", "7", true},
        {"uint trailing text", makeUInt32Property(0u, "g", "n", "G", "N"), "12abc", "12", true},
        {"uint minus one wraps", makeUInt32Property(0u, "g", "n", "G", "N"), "-1", "4294967295", true},
        {"uint letters refused", makeUInt32Property(5u, "g", "n", "G", "N"), "abc", "5", false},
        {"uint empty refused", makeUInt32Property(5u, "g", "n", "G", "N"), "", "5", false},
        {"uint too large refused", makeUInt32Property(5u, "g", "n", "G", "N"), "4294967296", "5", false},
        {"bool FALSE", makeBoolProperty(true, "g", "n", "G", "N"), "FALSE", "False", true},
        {"bool False same", makeBoolProperty(false, "g", "n", "G", "N"), "False", "False", false},
        {"bool 0 is true", makeBoolProperty(false, "g", "n", "G", "N"), "0", "True", true},
        {"bool no is true", makeBoolProperty(false, "g", "n", "G", "N"), "no", "True", true},
        {"bool empty is true", makeBoolProperty(false, "g", "n", "G", "N"), "", "True", true},
        {"bool 'true ' is true", makeBoolProperty(false, "g", "n", "G", "N"), "true ", "True", true},
    };
    for (auto& c : cases) {
        Recorder recorder;
        recorder.attach(c.property);
        c.property->setValueString(c.text);
        EXPECT_EQ(c.property->getValueString(), c.after) << c.what;
        EXPECT_EQ(c.property->getPublishString(), c.after) << c.what;
        EXPECT_EQ(recorder.seen.size(), c.notifies ? 1u : 0u) << c.what;
    }
}

// Loaded text is taken without any notification, even by a trigger given "True"; unreadable number
// text leaves the old 9.
TEST(Property, LoadValueStringNeverNotifies) {
    std::shared_ptr<Property> properties[] = {
        makeStringProperty("a", "g", "n", "G", "N"), makeUInt32Property(1u, "g", "n", "G", "N"),
        makeBoolProperty(false, "g", "n", "G", "N"), makeTriggerProperty(false, "g", "n", "G", "N")};
    const char* loaded[] = {"b", "2", "True", "True"};
    for (int i = 0; i < 4; ++i) {
        Recorder recorder;
        recorder.attach(properties[i]);
        properties[i]->loadValueString(loaded[i]);
        EXPECT_EQ(properties[i]->getValueString(), loaded[i]);
        EXPECT_TRUE(recorder.seen.empty()) << loaded[i];
    }
    auto number = makeUInt32Property(9u, "g", "n", "G", "N");
    number->loadValueString("x");
    EXPECT_EQ(number->getValue(), 9u);
}

TEST(Property, UnsignedTextForms) {
    EXPECT_EQ(makeUInt32Property(4294967295u, "g", "n", "G", "N")->getValueString(), "4294967295");
    EXPECT_EQ(makeUInt32Property(0u, "g", "n", "G", "N")->getValueString(), "0");
    // Built from text, "42" reads as 42 and "nope" falls back to 0.
    EXPECT_EQ(makeUInt32Property("42", "g", "n", "G", "N")->getValue(), 42u);
    EXPECT_EQ(makeUInt32Property(std::string("nope"), "g", "n", "G", "N")->getValue(), 0u);
}

// All 12 subscribers run in the order added, each given the property itself.
TEST(Property, SubscribersRunInOrderWithTheProperty) {
    auto p = makeUInt32Property(0u, "g", "n", "G", "N");
    std::vector<int> order;
    for (int i = 0; i < 12; ++i)
        p->addSubscriber([&order, i, raw = p.get()](std::shared_ptr<Property> self) {
            EXPECT_EQ(self.get(), raw);
            order.push_back(i);
        });
    p->setValue(1);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
}

TEST(Property, SubscriberRunsOutsideLocks) {
    // A subscriber may read, set and subscribe to the property that is notifying it.
    auto p = makeStringProperty("a", "g", "n", "G", "N");
    int late = 0;
    bool added = false;
    // The first call adds a second subscriber and sets "c". The nested notification for "c" calls
    // it once, and "c" sets nothing further, so the nesting stops there.
    p->addSubscriber([&](std::shared_ptr<Property> self) {
        if (!added) {
            added = true;
            self->addSubscriber([&](std::shared_ptr<Property>) { ++late; });
        }
        auto text = std::static_pointer_cast<StringProperty>(self);
        if (text->getValue() == "b") text->setValue("c");
    });
    p->setValue("b");
    EXPECT_EQ(p->getValueString(), "c");
    // Added during the first notification: not called by it, but by the nested one for "c".
    EXPECT_EQ(late, 1);
}

// setValue(true) notifies each time even when the value is unchanged; false never notifies and
// does not clear the value.
TEST(TriggerProperty, NotifiesOnEveryTrueAndNeverOnFalse) {
    auto trigger = makeTriggerProperty(true, "g", "n", "G", "N");
    Recorder recorder;
    recorder.attach(trigger);
    trigger->setValue(true);
    trigger->setValueString("True");
    trigger->setValue(false);
    trigger->setValueString("false");
    EXPECT_EQ(recorder.seen.size(), 2u);
    EXPECT_EQ(trigger->getValueString(), "True");
}

// Each subscriber reads reports by index when it is called, so assigning reports before setValue
// decides what it reports. One false among three makes the value False, and the next true set
// starts counting again.
TEST(TriggerProperty, ReadsTrueOnlyWhenEveryReportWasTrue) {
    auto trigger = makeTriggerProperty(false, "g", "n", "G", "N");
    std::vector<bool> reports;
    for (int i = 0; i < 3; ++i)
        trigger->addSubscriber([&reports, i](std::shared_ptr<Property> p) {
            std::static_pointer_cast<TriggerProperty>(p)->reportResult(reports[i]);
        });
    reports = {true, false, true};
    trigger->setValue(true);
    EXPECT_EQ(trigger->getValueString(), "False");
    reports = {true, true, true};
    trigger->setValue(true);  // starts afresh
    EXPECT_EQ(trigger->getValueString(), "True");
}

// A subscriber that reports nothing leaves the set value in place.
TEST(TriggerProperty, KeepsValueWhenNobodyReports) {
    auto trigger = makeTriggerProperty(true, "g", "n", "G", "N");
    trigger->addSubscriber([](std::shared_ptr<Property>) {});
    trigger->setValue(true);
    EXPECT_TRUE(trigger->getValue());
}

// Values t * 1000 + i never repeat across threads (thread 1 stops at 1500, thread 2 starts at
// 2001), so each of the 4 × 500 sets is a change and notifies: 2000 for each property. Every text
// value set is non-empty, so a notification never sees empty text.
TEST(Property, ConcurrentSettersEachNotifyTheirOwnChange) {
    auto number = makeUInt32Property(0u, "g", "n", "G", "N");
    auto text = makeStringProperty("", "g", "n", "G", "N");
    std::atomic<int> numberNotes{0}, textNotes{0};
    number->addSubscriber([&](std::shared_ptr<Property>) { ++numberNotes; });
    text->addSubscriber([&](std::shared_ptr<Property> p) {
        EXPECT_FALSE(p->getValueString().empty());
        ++textNotes;
    });
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 1; i <= 500; ++i) {
                number->setValue(static_cast<std::uint32_t>(t * 1000 + i));
                text->setValue(std::to_string(t * 1000 + i));
                (void)number->getValueString();
                (void)text->getValue();
            }
        });
    for (auto& t : threads) t.join();
    // Every set gave a new value (each thread's values are its own), so every set notified.
    EXPECT_EQ(numberNotes, 2000);
    EXPECT_EQ(textNotes, 2000);
}
