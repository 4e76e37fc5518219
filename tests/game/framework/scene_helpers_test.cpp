/*
 * Checks two scene helpers: a centre that falls back to its own object, and a getter that looks
 * for a component among an object's relatives. The getter is tested through a small subclass that
 * names the type to look for and records what it is handed. The tests build their hierarchies in
 * fresh engines, and the search itself is also called directly, without a getter.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "game/framework/scene_helpers.h"

namespace {

using Core::GetFromRelativesType;
using engine::Object;

// Carries no data; it is simply something to search for.
struct Marker : engine::Component {};

// Records what the getter handed over when it was set up.
struct MarkerGetter : Core::ComponentGetterFromRelatives {
    engine::Component* found = nullptr;
    // Kept apart from the pointer, as a null result can mean either that the search found nothing
    // or that no search was made.
    bool called = false;

protected:
    RelatedType GetRelatedType() const override { return RelatedTypeOf<Marker>(); }
    void SetRelatedComponent(engine::Component* component) override {
        found = component;
        called = true;
    }
};

TEST(SceneHelpersTest, CenterIsTheOwnObjectUntilACentreIsSetAndAgainOnceItIsGone) {
    engine::Engine engine;
    engine.CreateScene("Level");
    Object& owner = engine.CreateObject("Owner");
    Object& centre = engine.CreateObject("Centre");
    auto& ct = owner.AddComponent<Core::CenterTransform>();
    EXPECT_EQ(&ct.Center(), &owner);
    ct.center = engine::Ref<Object>(&centre);
    EXPECT_EQ(&ct.Center(), &centre);
    engine.Destroy(centre);
    // The reference lets go of the destroyed object once a frame has run, and Center() must then
    // return the owner again, not a dangling object.
    engine.Frames(1, 1.0f / 60.0f);
    EXPECT_EQ(&ct.Center(), &owner);
}

TEST(SceneHelpersTest, GetterFindsTheMarkerWhereItsSettingLooks) {
    // grandparent(Marker) > parent > self > child(inactive, Marker) ; child2 > grandchild(Marker)
    struct Case {
        GetFromRelativesType where;
        const char* expected;  // name of the object whose marker is found, or nullptr
    };
    // Self has no marker of its own. Upwards, the search passes the bare parent and reaches the
    // grandparent. Downwards, it skips the inactive child, although that comes first and has a
    // marker, and goes two levels deep to the grandchild.
    const Case cases[] = {
        {GetFromRelativesType::GetFromSelf, nullptr},
        {GetFromRelativesType::GetFromParent, "Grandparent"},
        {GetFromRelativesType::GetFromChildren, "Grandchild"},
        {GetFromRelativesType::None, nullptr},
    };
    for (const Case& c : cases) {
        engine::Engine engine;
        engine.CreateScene("Level");
        Object& grandparent = engine.CreateObject("Grandparent");
        grandparent.AddComponent<Marker>();
        Object& parent = grandparent.CreateChild("Parent");
        Object& self = parent.CreateChild("Self");
        Object& hidden = self.CreateChild("Hidden");
        hidden.AddComponent<Marker>();
        hidden.SetActive(false);
        Object& child = self.CreateChild("Child");
        child.CreateChild("Grandchild").AddComponent<Marker>();
        // Adding the getter to an active object would set it up at once, with its default setting
        // instead of the case's.
        self.SetActive(false);  // set the field before the getter is set up
        auto& getter = self.AddComponent<MarkerGetter>();
        getter.getFromRelativesType = c.where;
        self.SetActive(true);
        if (c.expected) {
            ASSERT_NE(getter.found, nullptr) << static_cast<int>(c.where);
            EXPECT_EQ(getter.found->Owner().Name(), c.expected);
        } else {
            EXPECT_EQ(getter.found, nullptr) << static_cast<int>(c.where);
        }
        // A search that finds nothing still reports null through the setter; with None the setter
        // is not called at all.
        EXPECT_EQ(getter.called, c.where != GetFromRelativesType::None);
    }
}

TEST(SceneHelpersTest, AnObjectWithoutParentFindsNothingUpwards) {
    engine::Engine engine;
    engine.CreateScene("Level");
    Object& self = engine.CreateObject("Self");
    // The object's own marker must not count as a find when looking upwards, which the first check
    // proves; the second shows that the marker is there to be found.
    self.AddComponent<Marker>();
    EXPECT_EQ(Core::FindRelatedComponent(self, GetFromRelativesType::GetFromParent,
                                         Core::ComponentGetterFromRelatives::RelatedTypeOf<Marker>()),
              nullptr);
    EXPECT_NE(Core::FindRelatedComponent(self, GetFromRelativesType::GetFromSelf,
                                         Core::ComponentGetterFromRelatives::RelatedTypeOf<Marker>()),
              nullptr);
}

}  // namespace
