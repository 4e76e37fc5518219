/*
 * Checks small templates for lists, maps, enums and floats, mostly on plain values and without an
 * engine. The helper types at the top make the hard cases possible: equal but distinct objects, an
 * object reached through a second base, and an enum with a negative value listed out of order.
 * Tests that draw random values seed the shared generator first, so a run can be repeated.
 */
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/random.h"
#include "game/utility/children_helper.h"
#include "game/utility/collection_helper.h"
#include "game/utility/dictionary_utility.h"
#include "game/utility/math_utility.h"
#include "game/utility/random_enum.h"

using Core::CollectionHelper;

namespace {

// The virtual destructor makes the type polymorphic, which a checked downcast from Item needs.
// Equality compares only the value, so two distinct items can be equal and Contains has to tell
// them apart.
struct Item {
    virtual ~Item() = default;
    int value = 0;
    friend bool operator==(const Item& a, const Item& b) { return a.value == b.value; }
};
struct Special : Item {};
struct Other {
    virtual ~Other() = default;
};
// The second base sits at a different address than the object itself.
struct Both : Other, Item {};

enum class Shade : int32_t { Minus = -1, Red = 3, Green = 1, Blue = 2 };

}  // namespace

// The specialisation must be declared before anything instantiates RandomEnum<Shade>, since it
// supplies the values to list and draw from.
template <>
struct Core::EnumValues<Shade> {
    // Deliberately out of value order.
    static constexpr std::array values{Shade::Red, Shade::Minus, Shade::Green, Shade::Blue};
};

TEST(CollectionHelper, ContainsIsIdentityNotEquality) {
    Item a, b, twinOfA;
    a.value = twinOfA.value = 7;
    Both both;
    const std::vector<Item*> list = {&a, &b, &both};

    EXPECT_TRUE(CollectionHelper::Contains(list, &a));
    EXPECT_FALSE(CollectionHelper::Contains(list, &twinOfA)) << "equal value, other object";
    // The list stores the Item part of both, while the argument points at its Other part. The two
    // addresses differ, so comparing them as they stand would miss the match.
    EXPECT_TRUE(CollectionHelper::Contains(list, static_cast<Other*>(&both))) << "same object through another base";
    EXPECT_FALSE(CollectionHelper::Contains(std::vector<Item*>{}, &a));

    auto shared = std::make_shared<Item>();
    const std::vector<std::shared_ptr<Item>> owned = {std::make_shared<Item>(), shared};
    // The list holds shared pointers and the search uses a raw one, so the match is on the object
    // they point to.
    EXPECT_TRUE(CollectionHelper::Contains(owned, shared.get()));
    EXPECT_FALSE(CollectionHelper::Contains(owned, &a));
}

TEST(CollectionHelper, ModularItemWrapsByTruncatingRemainder) {
    const std::vector<int> four = {10, 11, 12, 13};
    // 9 % 4 is 1, which picks the second element, 11.
    EXPECT_EQ(CollectionHelper::GetModularItem(four, 9), 11);

    const std::vector<int> three = {0, 1, 2};
    const std::vector<int> expected = {0, 1, 2, 0, 1};
    for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(CollectionHelper::GetModularItem(three, i), expected[i]) << i;
    // Each item equals its own index, so the expected item is the remainder itself, here 1. The
    // largest counter must not overflow on the way.
    EXPECT_EQ(CollectionHelper::GetModularItem(three, INT32_MAX), INT32_MAX % 3);
}

TEST(CollectionHelper, PicksWithoutAnElementThrowOutOfRange) {
    const std::vector<int> empty;
    const std::vector<int> three = {0, 1, 2};
    EXPECT_THROW(CollectionHelper::GetModularItem(empty, 0), std::out_of_range);
    // In C++ -1 % 3 is -1, which is no index. For -3 the remainder is 0, a valid index, so the
    // sign of the counter has to be tested and not just that of the remainder.
    EXPECT_THROW(CollectionHelper::GetModularItem(three, -1), std::out_of_range);
    EXPECT_THROW(CollectionHelper::GetModularItem(three, -3), std::out_of_range)
        << "-3 % 3 is 0 but the counter was negative";
    EXPECT_THROW(CollectionHelper::GetLast(empty), std::out_of_range);
    EXPECT_THROW(CollectionHelper::GetRandomItem(empty), std::out_of_range);
    EXPECT_EQ(CollectionHelper::GetLast(three), 2);
}

TEST(CollectionHelper, RandomItemCoversTheWholeListAndRepeatsWithTheSeed) {
    const std::vector<int> list = {0, 1, 2, 3};
    std::vector<int> seen(list.size(), 0);
    std::vector<int> firstRun;
    engine::random::Seed(42);
    for (int i = 0; i < 400; ++i) {
        const int item = CollectionHelper::GetRandomItem(list);
        // Items equal their indices, so a drawn item can serve directly as the index of its
        // counter.
        ++seen[static_cast<size_t>(item)];
        firstRun.push_back(item);
    }
    // 400 draws over 4 items average 100 each, so the bound of 50 leaves wide room for chance and
    // still catches an item that is hardly ever drawn.
    for (size_t i = 0; i < seen.size(); ++i) EXPECT_GT(seen[i], 50) << "index " << i << " drawn too rarely";

    // Seeding again with the same number must restart the sequence, so each draw is compared with
    // the one at the same position in the first run.
    engine::random::Seed(42);
    for (int i = 0; i < 400; ++i) ASSERT_EQ(CollectionHelper::GetRandomItem(list), firstRun[static_cast<size_t>(i)]);
}

TEST(CollectionHelper, CopiesShareElementsAndKeepOrder) {
    Item a, b;
    std::vector<Item*> list = {&b, &a, &b};
    std::vector<Item*> copy = CollectionHelper::Copy(list);
    copy.pop_back();
    EXPECT_EQ(list.size(), 3u) << "the copy is a new list";
    EXPECT_EQ(copy, (std::vector<Item*>{&b, &a}));

    const std::map<int, std::string> ordered = {{2, "b"}, {1, "a"}};
    const auto pairs = CollectionHelper::ToList(ordered);
    ASSERT_EQ(pairs.size(), 2u);
    // A std::map iterates by key, so key 1 comes first although it was written second.
    EXPECT_EQ(pairs[0].first, 1);

    const auto set = CollectionHelper::ToHashSet(list);
    // b is in the list twice, and the set keeps it once.
    EXPECT_EQ(set.size(), 2u);
    EXPECT_TRUE(set.contains(&a));

    std::vector<Item*> visited;
    CollectionHelper::ForEach(list, [&](Item* item) { visited.push_back(item); });
    EXPECT_EQ(visited, list);
}

TEST(CollectionHelper, CastGivesNullForElementsOfAnotherType) {
    Item plain;
    Special special;
    const std::vector<Item*> list = {&plain, &special, nullptr};
    // The result keeps the length and positions of the input. A null element stays null, so null
    // in the result can mean either a wrong type or an empty entry.
    EXPECT_EQ(CollectionHelper::Cast<Special>(list), (std::vector<Special*>{nullptr, &special, nullptr}));
}

TEST(ChildrenHelper, SumAppendsInOrderAndReturnsMain) {
    std::vector<int> main = {1, 2};
    const std::vector<int> added = {3, 4};
    std::vector<int>& result = Core::ChildrenHelper::Sum(main, added);
    // The addresses are compared because equal contents would also pass for a copy; Sum must hand
    // back the very list it extended.
    EXPECT_EQ(&result, &main);
    EXPECT_EQ(main, (std::vector<int>{1, 2, 3, 4}));

    // Appending may reallocate the storage that is being read when both arguments are the same
    // vector, so this case needs its own check.
    Core::ChildrenHelper::Sum(main, main);
    EXPECT_EQ(main, (std::vector<int>{1, 2, 3, 4, 1, 2, 3, 4})) << "a list added to itself doubles";
}

TEST(DictionaryUtility, SetOrAddReplacesOrAdds) {
    std::unordered_map<std::string, int> hashed = {{"a", 1}};
    // "a" already exists, so its 1 must be overwritten. A plain insert would keep the old value.
    Core::DictionaryUtility::SetOrAdd(hashed, "a", 5);
    Core::DictionaryUtility::SetOrAdd(hashed, "b", 2);
    EXPECT_EQ(hashed, (std::unordered_map<std::string, int>{{"a", 5}, {"b", 2}}));

    std::map<int, std::string> ordered;
    Core::DictionaryUtility::SetOrAdd(ordered, 1, std::string("x"));
    Core::DictionaryUtility::SetOrAdd(ordered, 1, std::string("y"));
    EXPECT_EQ(ordered, (std::map<int, std::string>{{1, "y"}}));
}

TEST(RandomEnum, ListsValuesInUnsignedOrderAndDrawsEachOfThem) {
    // -1 read as unsigned is the largest value, so it lists last.
    EXPECT_EQ(Core::RandomEnum<Shade>::Values(),
              (std::vector<Shade>{Shade::Green, Shade::Blue, Shade::Red, Shade::Minus}));

    std::map<Shade, int> seen;
    engine::random::Seed(7);
    for (int i = 0; i < 400; ++i) ++seen[Core::RandomEnum<Shade>::Get()];
    // Only values that were drawn get an entry, so a size of 4 means that each one came up, Minus
    // included.
    EXPECT_EQ(seen.size(), 4u);
    for (const auto& [shade, count] : seen) EXPECT_GT(count, 50) << static_cast<int>(shade);

    engine::random::Seed(7);
    const Shade first = Core::RandomEnum<Shade>::Get();
    engine::random::Seed(7);
    EXPECT_EQ(Core::RandomEnum<Shade>::Get(), first);
}

TEST(MathUtility, IsEqualIsStrictlyWithinTheTolerance) {
    struct Case {
        float a, b, error;
        bool expected;
    };
    // The tolerances and values in the 0.5 rows are exact in binary, so the first row really tests
    // a difference equal to the tolerance and not a rounding error.
    const Case cases[] = {
        {1.0f, 1.5f, 0.5f, false},                              // the difference equals the tolerance
        {1.0f, 1.25f, 0.5f, true},  {1.25f, 1.0f, 0.5f, true},  // order does not matter
        {-1.0f, 1.0f, 2.5f, true},  {2.0f, 2.0f, 0.0f, false},  // nothing is strictly less than a zero tolerance
        {2.0f, 2.0f, 0.001f, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Core::MathUtility::IsEqual(c.a, c.b, c.error), c.expected)
            << c.a << " vs " << c.b << " within " << c.error;
}
