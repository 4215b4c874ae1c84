#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/core/KeyValueList.h"
#include "framework/core/StringIntValueList.h"

namespace {

using Strings = std::vector<std::string>;
using Ints = std::vector<int>;
using Map = KeyValueList<std::string, int>;

Map Filled() {
    Map map;
    map["a"] = 1;
    map["b"] = 2;
    map["c"] = 3;
    return map;
}

void ExpectEntries(const Map& map, const Strings& keys, const Ints& values) {
    ASSERT_TRUE(map.CheckValid());
    EXPECT_EQ(*map.Keys, keys);
    EXPECT_EQ(*map.Values, values);
}

TEST(KeyValueListTest, PutAppendsNewKeysAndReplacesExistingOnesInPlace) {
    Map map;
    EXPECT_EQ(map.Put("a", 1), 0) << "a new key returns the default";
    EXPECT_EQ(map.Put("b", 2), 0);
    EXPECT_EQ(map.Put("a", 7), 1) << "an existing key returns its old value";
    ExpectEntries(map, {"a", "b"}, {7, 2});
    map["b"] = 9;
    EXPECT_EQ(map["b"], 9);
    EXPECT_EQ(map.Size(), 2);
}

TEST(KeyValueListTest, LookupsByKeyPositionAndValue) {
    Map map = Filled();
    struct Case {
        const char* what;
        int got;
        int expected;
    };
    const Case cases[] = {
        {"KeyIndex of a key", map.KeyIndex("b"), 1},
        {"KeyIndex of an absent key", map.KeyIndex("z"), -1},
        {"ValueIndex of a value", map.ValueIndex(3), 2},
        {"ValueIndex of an absent value", map.ValueIndex(42), -1},
        {"GetValue", map.GetValue("c"), 3},
        {"GetValue of an absent key", map.GetValue("z"), 0},
        {"GetValueByIndex", map.GetValueByIndex(0), 1},
        {"GetValueByIndex below the range", map.GetValueByIndex(-1), 0},
        {"GetValueByIndex past the end", map.GetValueByIndex(3), 0},
        {"TryGet of an absent key", map.TryGet("z"), 0},
        {"IsContainsKey", map.IsContainsKey("a"), true},
        {"IsContainsValue of an absent value", map.IsContainsValue(5), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.got, c.expected) << c.what;
    }
    EXPECT_EQ(map.GetKey(2), "b");
    EXPECT_EQ(map.GetKey(42), "") << "no entry holds the value";
    ExpectEntries(map, {"a", "b", "c"}, {1, 2, 3});
}

TEST(KeyValueListTest, GettersThatDeleteAndRemoveReportTheValueTheyTookOut) {
    Map map = Filled();
    EXPECT_EQ(map.GetValue("b", true), 2);
    ExpectEntries(map, {"a", "c"}, {1, 3});
    EXPECT_EQ(map.GetValueByIndex(1, true), 3);
    ExpectEntries(map, {"a"}, {1});
    EXPECT_EQ(map.Remove("z"), 0);
    EXPECT_EQ(map.Remove("a"), 1);
    EXPECT_TRUE(map.IsEmpty());
}

TEST(KeyValueListTest, RemovingNoneChangesNothingEvenWhenNoneIsAKey) {
    int first = 1;
    KeyValueList<int*, int> map;
    map[nullptr] = 5;
    map[&first] = 6;
    EXPECT_EQ(map[nullptr], 5);
    EXPECT_EQ(map.Remove(nullptr), 0);
    EXPECT_EQ(map.Size(), 2);
    EXPECT_EQ(map.Remove(&first), 6);

    KeyValueList<std::string, std::shared_ptr<int>> pointers;
    EXPECT_EQ(pointers.Put("x", std::make_shared<int>(1)), nullptr);
    EXPECT_EQ(pointers.TryGet("y"), nullptr) << "reference values default to none";
}

TEST(KeyValueListTest, PurgeDropsTheListsAndTheIndexerMakesNewOnes) {
    Map map = Filled();
    map.Purge();
    EXPECT_FALSE(map.CheckValid());
    EXPECT_EQ(map.Size(), 0);
    EXPECT_TRUE(map.IsEmpty());
    EXPECT_EQ(map["a"], 0);
    EXPECT_EQ(map.GetValueByIndex(0), 0);
    EXPECT_EQ(map.GetKey(1), "");
    EXPECT_EQ(map.KeyIndex("a"), -1);
    EXPECT_EQ(map.Remove("a"), 0);
    map["d"] = 4;
    ExpectEntries(map, {"d"}, {4});
}

TEST(KeyValueListTest, InitClearsAndGivesRoom) {
    Map map = Filled();
    map.Init(16);
    ExpectEntries(map, {}, {});
    EXPECT_GE(map.Capacity, 16);
    map.Reinit();
    EXPECT_EQ(map.Capacity, 0);
    map = Filled();
    map.Clear(true);
    ExpectEntries(map, {}, {});
    EXPECT_EQ(map.Keys->capacity(), 0u);
}

TEST(KeyValueListTest, CloneIntoAnotherListWritesEveryEntryInOrder) {
    Map map = Filled();
    std::shared_ptr<Map> target;
    map.Clone(target);
    ASSERT_NE(target, nullptr) << "a target of none is made";
    ExpectEntries(*target, {"a", "b", "c"}, {1, 2, 3});

    auto existing = std::make_shared<Map>();
    (*existing)["b"] = 20;
    (*existing)["z"] = 26;
    map.Clone(existing, true);
    ExpectEntries(*existing, {"b", "z", "a", "c"}, {2, 26, 1, 3});
    EXPECT_TRUE(map.IsEmpty()) << "isClear empties the source";
}

TEST(KeyValueListTest, PutAllReplacesTheEntriesAndIntoItselfEndsEmpty) {
    Map map;
    map["old"] = 9;
    const Map source = Filled();
    map.PutAll(&source);
    ExpectEntries(map, {"a", "b", "c"}, {1, 2, 3});
    map.PutAll(nullptr);
    EXPECT_EQ(map.Size(), 3);
    map.PutAll(&map);
    EXPECT_TRUE(map.IsEmpty());
}

TEST(KeyValueListTest, ListsOfUnequalLengthReadDefaultsWhereAValueIsMissing) {
    Map map;
    map.Clone(Strings{"a", "b", "c"}, Ints{1});
    EXPECT_EQ(map.Size(), 3);
    EXPECT_EQ(map["c"], 0);
    EXPECT_EQ(map.GetValueByIndex(2, true), 0);
    ExpectEntries(map, {"a", "b"}, {1});
    EXPECT_EQ(map.Put("b", 5), 0) << "a key without a value gets one";
    ExpectEntries(map, {"a", "b"}, {1, 5});

    map.Clone(Strings{"a"}, Ints{1, 2, 3});
    EXPECT_EQ(map.GetKey(3), "") << "a value without a key has no key";
    map.Values.reset();
    map["x"] = 8;
    ExpectEntries(map, {"x"}, {8});
}

TEST(StringIntValueListTest, ChangeCountsAndRemovesCountsThatFallLow) {
    struct Step {
        const char* key;
        int value;
        int defaultValue;
        bool checkRemovable;
        int removeLowFromValue;
        int returned;
        bool stays;
    };
    const Step steps[] = {
        {"gold", 5, 0, true, 0, 5, true},
        {"gold", -5, 0, true, 0, 0, false},  // 0 <= 0: removed, 0 returned
        {"gold", 5, 0, true, 0, 5, true},
        {"gold", -5, 0, false, 0, 0, true},  // kept at 0
        {"gems", 1, 10, true, 0, 11, true},  // a new key starts at its default
        {"gems", -1, 0, true, 10, 10, false},
        {"keys", -3, 0, true, -5, -3, true},
        {"keys", 2147483647, 0, true, 0, 2147483644, true},
        {"keys", 10, 0, false, 0, -2147483642, true},  // wraps around
    };
    StringIntValueList counts;
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.key) + " by " + std::to_string(s.value));
        EXPECT_EQ(
            counts.Change(s.key, s.value, s.defaultValue, s.checkRemovable, s.removeLowFromValue),
            s.returned);
        EXPECT_EQ(counts.IsContainsKey(s.key), s.stays);
        if (s.stays) {
            EXPECT_EQ(counts[s.key], s.returned);
        }
    }
    EXPECT_EQ(*counts.Keys, (Strings{"gold", "keys"}));
}

}  // namespace
