/*
 * Builds small object trees in a fresh engine and checks what the scene lookup and position
 * helpers return for them. GoogleTest constructs a new fixture for each test, so the engine and
 * its objects are not shared between tests. Markers give the component templates something to
 * search for and are told apart by address, while tagged children are compared by name. Expected
 * lists are written in full, so a change of order fails a test just as a missing element does.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "game/utility/children_helper.h"
#include "game/utility/component_utilities.h"
#include "game/utility/position_helper.h"
#include "game/utility/transform_finder.h"

using engine::Object;
using engine::Vec3;

namespace {

struct Marker : engine::Component {};

struct SceneHelpersTest : ::testing::Test {
    engine::Engine engine;

    // The caller gets a plain pointer and does not own the component. Each object has the same
    // name, so a test must keep the pointer to know which marker it placed where.
    Marker* MarkerAt(Vec3 position) {
        Object& object = engine.CreateObject("marker");
        object.SetPosition(position);
        return &object.AddComponent<Marker>();
    }
    // Returning the new child lets a test hang further levels below it.
    static Object& Child(Object& parent, const std::string& name, const std::string& tag) {
        Object& child = parent.CreateChild(name);
        child.SetTag(tag);
        return child;
    }
    // Keeps the order of the input and dereferences every element, so the list must not hold null.
    static std::vector<std::string> Names(const std::vector<Object*>& objects) {
        std::vector<std::string> names;
        for (const Object* o : objects) names.push_back(o->Name());
        return names;
    }
};

using Finder = Core::TransformFinder<Marker>;

}  // namespace

TEST_F(SceneHelpersTest, NearestAndFarthestTakeTheEarliestOnTies) {
    Marker* left = MarkerAt({-2, 0, 0});
    Marker* right = MarkerAt({2, 0, 0});
    Marker* far = MarkerAt({0, 5, 0});
    // Left and right are both 2 away from the origin. Swapping them in the next check shows that
    // list order, not the coordinate, settles a tie.
    EXPECT_EQ(Finder::FindNearest({left, right, far}, Vec3(0.0f)), left);
    EXPECT_EQ(Finder::FindNearest({right, left, far}, Vec3(0.0f)), right);
    EXPECT_EQ(Finder::FindFarthest({left, right}, Vec3(0.0f)), left);
    EXPECT_EQ(Finder::FindFarthest({left, far, right}, Vec3(0.0f)), far);
    EXPECT_EQ(Finder::FindNearest({}, Vec3(0.0f)), nullptr);
    EXPECT_EQ(Finder::FindFarthest({}, Vec3(0.0f)), nullptr);
    EXPECT_FLOAT_EQ(Finder::Distance(far, {0, 1, 0}), 4.0f);
}

TEST_F(SceneHelpersTest, CountedSearchesSortAndLeaveTheCallersListAlone) {
    Marker* mid = MarkerAt({0, 2, 0});
    Marker* nearest = MarkerAt({1, 0, 0});
    Marker* farthest = MarkerAt({0, 0, 3});
    const std::vector<Marker*> list = {mid, nearest, farthest};

    // The distances are 2, 1 and 3, so sorting moves nearest to the front. A count of 5 exceeds
    // the three elements and simply returns them all.
    EXPECT_EQ(Finder::FindNearest(list, Vec3(0.0f), 5), (std::vector<Marker*>{nearest, mid, farthest}));
    EXPECT_EQ(list, (std::vector<Marker*>{mid, nearest, farthest}));
    EXPECT_EQ(Finder::FindFarthest(list, Vec3(0.0f), 2), (std::vector<Marker*>{farthest, mid}));
    // Zero and negative counts both mean an empty result, so a count must not reach an unsigned
    // size before it is checked.
    EXPECT_TRUE(Finder::FindNearest(list, Vec3(0.0f), 0).empty());
    EXPECT_TRUE(Finder::FindNearest(list, Vec3(0.0f), -1).empty());
    // A repeated element is taken once per occurrence.
    EXPECT_EQ(Finder::FindNearest({mid, nearest, mid}, Vec3(0.0f), 3), (std::vector<Marker*>{nearest, mid, mid}));
}

TEST_F(SceneHelpersTest, SearchesUseWorldPositions) {
    Object& parent = engine.CreateObject("parent");
    parent.SetPosition({10, 0, 0});
    Object& child = parent.CreateChild("child");
    child.SetLocalPosition({1, 0, 0});
    Marker* nested = &child.AddComponent<Marker>();
    Marker* plain = MarkerAt({5, 0, 0});
    // The nested marker stands at 10 + 1 = 11 in the world, 1 away from the point, while plain is
    // 7 away. Judged by its local position of 1 it would be 11 away and lose.
    EXPECT_EQ(Finder::FindNearest({nested, plain}, {12, 0, 0}), nested);
    // World positions average to (11 + 5) / 2 = 8; local ones would give 3.
    EXPECT_EQ(Core::PositionHelper::GetAveragePosition(std::vector<Marker*>{nested, plain}), Vec3(8, 0, 0));
}

TEST_F(SceneHelpersTest, NullElementsThrowInsteadOfCrashing) {
    Marker* one = MarkerAt({1, 0, 0});
    // The valid marker comes first, so checking only the first element would not be enough.
    EXPECT_THROW(Finder::FindNearest({one, nullptr}, Vec3(0.0f)), std::invalid_argument);
    EXPECT_THROW(Core::PositionHelper::GetAveragePosition(std::vector<Marker*>{nullptr}), std::invalid_argument);
}

TEST_F(SceneHelpersTest, PositionArithmetic) {
    Object& object = engine.CreateObject("o");
    object.SetPosition({1, 1, 0});
    // The offset is target minus object, (3, 4, 0), with length 5. Dividing by that length gives
    // the direction (0.6, 0.8, 0) checked below.
    EXPECT_EQ(Core::PositionHelper::GetVectorTo(object, {4, 5, 0}), Vec3(3, 4, 0));
    EXPECT_FLOAT_EQ(Core::PositionHelper::GetDistance(object, {4, 5, 0}), 5.0f);
    const Vec3 direction = Core::PositionHelper::GetDirection(object, {4, 5, 0});
    EXPECT_FLOAT_EQ(direction.x, 0.6f);
    EXPECT_FLOAT_EQ(direction.y, 0.8f);
    // The points are only about 0.000005 apart, so the result is the zero vector and not a unit
    // vector. Callers have to allow for that.
    EXPECT_EQ(Core::PositionHelper::GetDirection(object, {1.000005f, 1, 0}), Vec3(0.0f)) << "within 0.00001";
    // An empty list averages to zero, with no division by the count.
    EXPECT_EQ(Core::PositionHelper::GetAveragePosition(std::vector<Marker*>{}), Vec3(0.0f));

    const std::vector<Marker*> three = {MarkerAt({1, 0, 0}), MarkerAt({2, 3, 0}), MarkerAt({0, 0, 6})};
    // The sums are (3, 3, 6), divided by three markers.
    EXPECT_EQ(Core::PositionHelper::GetAveragePosition(three), Vec3(1, 1, 2));
}

TEST_F(SceneHelpersTest, ChildrenWithTagAreDepthFirstInChildOrder) {
    Object& root = engine.CreateObject("root");
    Marker& parent = root.AddComponent<Marker>();
    Object& a = Child(root, "a", "T");
    Child(a, "a1", "T");
    Object& a2 = Child(a, "a2", "Other");
    // Sits below a2, whose own tag does not match, so the search has to descend through objects it
    // does not collect.
    Child(a2, "a2x", "T");
    Child(root, "b", "Other");
    Child(root, "c", "T");

    EXPECT_EQ(Names(Core::ChildrenHelper::GetChildrenWithTag(parent, "T", false)),
              (std::vector<std::string>{"a", "a1", "a2x", "c"}));
    EXPECT_TRUE(Core::ChildrenHelper::GetChildrenWithTag(parent, "Missing", false).empty());
    EXPECT_EQ(Core::ChildrenHelper::GetChildWithTag(parent, "T", false), &a);
    // Depth-first order would reach a2 before b. Getting b shows that the single lookup considers
    // direct children only, unlike the list version.
    EXPECT_EQ(Core::ChildrenHelper::GetChildWithTag(parent, "Other", false)->Name(), "b");
    EXPECT_EQ(Core::ChildrenHelper::GetChildWithTag(parent, "a1-only-deeper", false), nullptr);
}

TEST_F(SceneHelpersTest, IncludeInactiveCountsForTheParentOnly) {
    Object& root = engine.CreateObject("root");
    Marker& parent = root.AddComponent<Marker>();
    Object& sleeping = Child(root, "sleeping", "T");
    Child(sleeping, "belowSleeping", "T");
    sleeping.SetActive(false);
    Object& awake = Child(root, "awake", "T");
    Child(awake, "belowAwake", "T");

    // An inactive child is found itself, but nothing below it is searched.
    const std::vector<std::string> expected = {"sleeping", "awake", "belowAwake"};
    // Both flag values give the same list while the parent is active, because the flag does not
    // open up the inactive child's subtree.
    EXPECT_EQ(Names(Core::ChildrenHelper::GetChildrenWithTag(parent, "T", false)), expected);
    EXPECT_EQ(Names(Core::ChildrenHelper::GetChildrenWithTag(parent, "T", true)), expected);

    // Switching off the root also makes awake inactive in the hierarchy, though its own flag stays
    // on. That is why belowAwake drops out of the list below.
    root.SetActive(false);
    EXPECT_TRUE(Core::ChildrenHelper::GetChildrenWithTag(parent, "T", false).empty());
    // The inactive parent is searched, but its children are inactive in hierarchy now.
    EXPECT_EQ(Names(Core::ChildrenHelper::GetChildrenWithTag(parent, "T", true)),
              (std::vector<std::string>{"sleeping", "awake"}));
    // The single lookup still finds a child under an inactive parent with the flag false, where
    // the list version returns nothing.
    EXPECT_EQ(Core::ChildrenHelper::GetChildWithTag(parent, "T", false), &sleeping);
}

TEST_F(SceneHelpersTest, CompareTagsMatchesAnyOfTheTexts) {
    Marker* marker = MarkerAt(Vec3(0.0f));
    marker->Owner().SetTag("Bodypart");
    // The match is the second text, so the comparison must go on after a first miss.
    EXPECT_TRUE(Core::ComponentUtilities::CompareTags(*marker, {"Attach Point", "Bodypart"}));
    EXPECT_FALSE(Core::ComponentUtilities::CompareTags(*marker, {"Attach Point"}));
    // With no texts there is nothing to match, so the answer is false.
    EXPECT_FALSE(Core::ComponentUtilities::CompareTags(*marker, std::vector<std::string>{}));
    EXPECT_TRUE(Core::ComponentUtilities::CompareTags(*marker, std::vector<std::string>{"Bodypart"}));
}
