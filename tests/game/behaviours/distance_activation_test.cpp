/*
 * Checks that an object is switched off while a reference object is far away, switched on again
 * when it nears, and destroyed when it is permanently left behind. The work is done by a separate
 * watcher object, made in the first frame, that tests the distance about once a second by default.
 * The tests therefore move the figure between two such moments and look shortly before and after
 * the next one. A last test has the reference found by tag in a scene that is created later.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "game/behaviours/distance_activation.h"

namespace {

using engine::Object;
using engine::Vec3;
constexpr float kFrame = 1.0f / 60.0f;

// The figure at the origin looking along +z; "Deco" watched against it.
struct DistanceActivationTest : ::testing::Test {
    engine::log::Capture capture;
    engine::Engine engine;
    engine::Scene* scene = nullptr;
    Object* figure = nullptr;

    DistanceActivationTest() {
        engine::log::SetPrinting(false);
        scene = &engine.CreateScene("Level");
        figure = &scene->CreateObject("Figure");
    }
    ~DistanceActivationTest() override { engine::log::SetPrinting(true); }

    // The fields are filled in before a frame runs, and so before the watcher exists.
    Core::ActivatedObjectUsingScenelet& Watched(Vec3 at, bool permanent = false) {
        Object& deco = scene->CreateObject("Deco");
        deco.SetPosition(at);
        auto& activated = deco.AddComponent<Core::ActivatedObjectUsingScenelet>();
        activated.targetObject = figure;
        activated.deactivatePermanent = permanent;
        return activated;
    }
    // Runs until `seconds` of game time have passed since the engine began.
    void RunTo(double seconds) {
        while (engine.GetTime().time + 1e-6 < seconds) engine.Frame(kFrame);
    }
};

TEST_F(DistanceActivationTest, TheFirstTestSwitchesOffWhatIsFarOrBehindAndTheStrictBoundCountsFiveAsFar) {
    struct Case {
        const char* name;
        Vec3 at;
        bool permanent;
        bool disable;
        bool activeAfter;
        bool destroyedAfter;
    };
    for (const Case& c : {
             // The bound is 5 units and belongs to the far side: 4.9 stays on and 5 goes off. A
             // permanent piece is destroyed just when it is behind; in front it can still be
             // approached, so it is merely switched off.
             Case{"4.9 units: near", {0, 0, 4.9f}, false, true, true, false},
             Case{"exactly 5 units: far", {0, 0, 5}, false, true, false, false},
             Case{"far behind, permanent: destroyed", {0, 0, -6}, true, true, false, true},
             Case{"far in front, permanent: only off", {0, 0, 6}, true, true, false, false},
             Case{"far behind, not permanent: only off", {0, 0, -6}, false, true, false, false},
             Case{"far with disable false: never off", {0, 0, 50}, false, false, true, false},
         }) {
        SCOPED_TRACE(c.name);
        auto& activated = Watched(c.at, c.permanent);
        activated.disable = c.disable;
        // The reference turns false once the object is destroyed. The plain C++ reference to the
        // component gives no such sign, so it is read only after checking this one.
        engine::Ref<Object> deco = &activated.Owner();
        // The engine's clock runs on through the cases, so the times of a case are counted from
        // here.
        const double begun = engine.GetTime().time;
        RunTo(begun + 1.05);
        ASSERT_TRUE(deco);
        EXPECT_TRUE(deco->ActiveSelf()) << "nothing is tested in the first second";
        // The first test is due about a second after the start, so it falls between 1.05 s and 1.2
        // s.
        RunTo(begun + 1.2);
        EXPECT_EQ(!deco, c.destroyedAfter);
        if (deco) {
            EXPECT_EQ(deco->ActiveSelf(), c.activeAfter);
            EXPECT_EQ(activated.IsActive, c.activeAfter);
        }
        // The watcher is a root object named after the watched one, not its child, so it has to be
        // looked up and removed separately.
        Object* watcher = scene->FindRoot("Deco_ObjectActivator");
        EXPECT_EQ(watcher != nullptr, c.disable && !c.destroyedAfter) << "the watcher goes with a permanent end";
        RunTo(begun + 3.0);
        if (deco) {
            EXPECT_EQ(deco->ActiveSelf(), c.activeAfter) << "and stays so";
            // The object and its watcher go with no frame between them. Otherwise the watcher
            // could find its object missing and log a warning, and the count after the loop
            // expects none.
            engine.Destroy(*deco);
        }
        if (watcher) engine.Destroy(*watcher);
        engine.Frame(kFrame);
    }
    EXPECT_EQ(capture.Count(engine::log::Level::Warning), 0) << "a watcher that goes with its object reports nothing";
}

TEST_F(DistanceActivationTest, AnObjectSwitchedOffInFrontComesBackWhenTheReferenceNears) {
    auto& activated = Watched({0, 0, 8}, /*permanent=*/true);
    engine::Ref<Object> deco = &activated.Owner();
    RunTo(1.2);
    ASSERT_FALSE(deco->ActiveSelf());
    // Now 4 units from the piece at z = 8, which is within the bound.
    figure->SetPosition({0, 0, 4});
    RunTo(2.05);
    EXPECT_FALSE(deco->ActiveSelf()) << "the next test is a second after the first";
    RunTo(2.25);
    EXPECT_TRUE(deco->ActiveSelf());
    EXPECT_TRUE(activated.IsActive);
    // The figure passes it and looks on: far behind now, gone for good.
    figure->SetPosition({0, 0, 14});
    // From z = 14, looking along +z, the piece at 8 is 6 units behind. That is beyond the bound
    // and on the side where a permanent piece is destroyed, and its watcher goes too.
    RunTo(3.3);
    EXPECT_FALSE(deco);
    EXPECT_EQ(scene->FindRoot("Deco_ObjectActivator"), nullptr);
}

TEST_F(DistanceActivationTest, ANewCheckIntervalTakesEffectAtTheNextWait) {
    auto& activated = Watched({0, 0, 8});
    Object& deco = activated.Owner();
    RunTo(1.2);
    ASSERT_FALSE(deco.ActiveSelf());
    // Changed while the watcher is already waiting its first full second, so the next test still
    // comes after 2.05 s and the short interval counts from there.
    activated.checkInterval = 0.2f;
    figure->SetPosition({0, 0, 6});
    RunTo(1.9);
    EXPECT_FALSE(deco.ActiveSelf()) << "the wait under way keeps its second";
    RunTo(2.25);
    EXPECT_TRUE(deco.ActiveSelf());
    figure->SetPosition({0, 0, -10});
    RunTo(2.5);
    EXPECT_FALSE(deco.ActiveSelf()) << "0.2 s later, not a second";
}

TEST_F(DistanceActivationTest, AWatchedObjectDestroyedByOtherMeansIsReportedOnceAndTheWatcherStays) {
    auto& activated = Watched({0, 0, 8});
    engine.Frame(kFrame);  // the first frame makes the watcher
    ASSERT_NE(activated.GetObjectActivator(), nullptr);
    engine.Destroy(activated.Owner());
    // Long enough for several further tests, so a count of one shows that the watcher stopped
    // after its report.
    RunTo(3.5);
    EXPECT_EQ(capture.Count("Deco_ObjectActivator target object is destroyed"), 1);
    EXPECT_NE(scene->FindRoot("Deco_ObjectActivator"), nullptr) << "it stays without further work";
}

TEST_F(DistanceActivationTest, AReferenceLeftUnsetIsReportedAndTheObjectStaysOn) {
    auto& activated = Watched({0, 0, 50});
    activated.targetObject = nullptr;
    // Covers about three tests. Without a reference there is no distance, so the object stays on
    // although it lies 50 units out.
    RunTo(4.0);
    EXPECT_TRUE(activated.Owner().ActiveSelf());
    EXPECT_EQ(capture.Count("targetObject"), 1) << "reported once, not at every test";
}

}  // namespace

namespace {

// Decoration whose reference arrives later, from another scene: the tag finder hands it over once
// it exists, and the far piece is switched off at its first test.
TEST_F(DistanceActivationTest, ATagFinderHandsTheReferenceToEveryActivatedChildOnceItExists) {
    Object& scenery = scene->CreateObject("Scenery");
    scenery.AddComponent<Core::ActivationTargetByTag>().targetTag = "MainCamera";
    Object& near = scenery.CreateChild("Near");
    near.SetPosition({0, 0, 3});
    auto& nearActivated = near.AddComponent<Core::ActivatedObjectUsingScenelet>();
    Object& far = scenery.CreateChild("Far");
    far.SetPosition({0, 0, 30});
    auto& farActivated = far.AddComponent<Core::ActivatedObjectUsingScenelet>();
    RunTo(0.3);
    EXPECT_FALSE(nearActivated.targetObject) << "no camera yet";

    // The finder has already run without success by now, so it must keep looking, and in scenes
    // other than its own.
    engine::Scene& core = engine.CreateScene("Core");
    Object& camera = core.CreateObject("Camera");
    camera.SetTag("MainCamera");
    // Well before the first distance test at about one second, so the children have their
    // reference by the time it is needed.
    RunTo(0.5);
    EXPECT_EQ(nearActivated.targetObject.Get(), &camera);
    EXPECT_EQ(farActivated.targetObject.Get(), &camera);
    RunTo(1.5);
    EXPECT_TRUE(near.ActiveSelf());
    EXPECT_FALSE(far.ActiveSelf());
    EXPECT_FALSE(capture.Contains("targetObject")) << "the reference was there before the first test";
}

}  // namespace
