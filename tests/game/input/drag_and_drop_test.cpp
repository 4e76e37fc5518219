/*
 * Drives the drag-and-drop selector through simulated mouse events and checks what gets picked,
 * moved, dropped and consumed. World points become screen points through the fixture's camera,
 * press and release events are fed in, and each helper runs a frame before the test looks at the
 * selector's state. Objects sit at one depth and are placed by angle, because both picking and
 * dropping are judged by an angle of about 3 degrees seen from the camera. The selector and the
 * target are shared by the helpers, and list order matters to picking.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/object.h"
#include "game/input/drag_and_drop.h"
#include "input_fixture.h"

namespace {

using engine::Object;
using engine::Vec2;
using engine::Vec3;
using input_test::InputTest;

constexpr float kDepth = 10.0f;

// A point straight ahead at kDepth, turned `degrees` to the right as seen from the camera.
Vec3 Ahead(float degrees) { return {kDepth * std::tan(glm::radians(degrees)), 0.0f, kDepth}; }

struct DragAndDropTest : InputTest {
    DragAndDropTest() {
        selector = &scene->CreateObject("Selector").AddComponent<Core::DragAndDropObjectSelector>();
        target = &scene->CreateObject("Target");
        selector->target = target;
    }

    // Adds the new object at the end of the selector's list, so the order of calls is the order in
    // which a tap considers the objects.
    Core::DragAndDropObject& MakeObject(const char* name, Vec3 at) {
        Object& object = scene->CreateObject(name);
        object.SetPosition(at);
        // Carried as far as the pointer's ray moves at the object's depth: it stays under the pointer.
        object.AddComponent<Core::MoverInCameraDirectionWithInput>().movementSpeed = kDepth / manager->tapPlaneDistance;
        auto& draggable = object.AddComponent<Core::DragAndDropObject>();
        selector->objectsToSelect.emplace_back(&draggable);
        return draggable;
    }

    // Projects a world point to the pixel where the camera sees it and drops the depth, since
    // mouse events carry screen positions.
    Vec2 ScreenOf(Vec3 world) const {
        const Vec3 s = camera->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    // The event takes effect when the frame runs, so the selection can be read as soon as this
    // returns.
    void Press(Vec3 at) {
        events->PushMouseButtonDown(0, ScreenOf(at));
        Frame();
    }
    void Release(Vec3 at) {
        events->PushMouseButtonUp(0, ScreenOf(at));
        Frame();
    }
    bool Listed(const Core::DragAndDropObject& object) const {
        const auto& list = selector->objectsToSelect;
        return std::any_of(list.begin(), list.end(), [&](const auto& entry) { return entry.Get() == &object; });
    }

    Core::DragAndDropObjectSelector* selector = nullptr;
    Object* target = nullptr;
};

TEST_F(DragAndDropTest, ATapPicksTheFirstListedObjectWithinTheAngleAndNothingPastIt) {
    struct Case {
        const char* name;
        float firstDegrees;
        float secondDegrees;
        int picked;  // index into the list, -1 for none
    };
    // In the first case the second object lies exactly under the tap and the first is 2.5 degrees
    // off, yet index 0 is expected: list order decides, not the smaller angle. The 2.9 and 3.1
    // values bracket the bound of 3 degrees.
    for (const Case& c : {Case{"both within: the earlier wins", 2.5f, 0.0f, 0},
                          Case{"the first just past the bound", 3.1f, 2.9f, 1}, Case{"neither", 3.1f, -3.1f, -1}}) {
        SCOPED_TRACE(c.name);
        selector->objectsToSelect.clear();
        // Braced initialisers are evaluated left to right, so "First" is listed before "Second"
        // and the indices match `picked`.
        Core::DragAndDropObject* objects[] = {&MakeObject("First", Ahead(c.firstDegrees)),
                                              &MakeObject("Second", Ahead(c.secondDegrees))};
        Press(Ahead(0.0f));
        EXPECT_EQ(selector->SelectedObject.Get(), c.picked < 0 ? nullptr : objects[c.picked]);
        Release(Ahead(0.0f));
        EXPECT_EQ(selector->SelectedObject.Get(), nullptr) << "nothing is held after a release";
        for (auto* o : objects) engine.Destroy(o->Owner());
        Frame();
    }
}

TEST_F(DragAndDropTest, AReleaseIsJudgedByTheAngleToTheTargetAndAnimateDropKeepsTheObjectListedUntilTheGlideEnds) {
    struct Case {
        const char* name;
        float targetDegrees;  // the target's angle from where the object is let go
        bool animateDrop;
        bool consumed;
    };
    for (const Case& c :
         {Case{"within 3 degrees, no glide", 2.9f, false, true}, Case{"within 3 degrees, a glide", 2.9f, true, true},
          Case{"past 3 degrees", 3.1f, false, false}, Case{"past 3 degrees, glide set", 3.1f, true, false}}) {
        SCOPED_TRACE(c.name);
        selector->objectsToSelect.clear();
        selector->animateDrop = c.animateDrop;
        // The object is pressed and released at one point and so stays at 0 degrees, which makes
        // the angle judged at the release exactly targetDegrees. At a depth of 10, 2.9 degrees is
        // about 0.507 sideways and 3.1 is about 0.542.
        target->SetPosition(Ahead(c.targetDegrees));
        Core::DragAndDropObject& object = MakeObject("Object", Ahead(0.0f));
        Object& owner = object.Owner();
        // Turns false once the object is destroyed. After that `owner` and `object` dangle, so the
        // consumed branches check this reference instead of them.
        engine::Ref<Object> alive = &owner;

        Press(Ahead(0.0f));
        ASSERT_EQ(selector->SelectedObject.Get(), &object);
        Release(Ahead(0.0f));
        if (!c.consumed) {
            EXPECT_TRUE(alive) << "left where it was let go";
            EXPECT_TRUE(Listed(object));
            EXPECT_EQ(owner.Position(), Ahead(0.0f));
            // The press is 20 degrees away from the object, far past the bound, so a move of the
            // object in the next frame could come from nothing but a mover left on by the release.
            Press(Ahead(-20.0f));  // a drag elsewhere, picking nothing
            events->PushMouseMove(ScreenOf(Ahead(-10.0f)));
            Frame();
            EXPECT_EQ(owner.Position(), Ahead(0.0f)) << "a released object no longer follows the pointer";
            Release(Ahead(-10.0f));
            Press(Ahead(0.0f));
            EXPECT_EQ(selector->SelectedObject.Get(), &object) << "pickable again";
            Release(Ahead(0.0f));
            engine.Destroy(owner);
            Frame();
            continue;
        }
        if (!c.animateDrop) {
            EXPECT_FALSE(alive) << "destroyed at the end of the release frame";
            EXPECT_TRUE(selector->objectsToSelect.empty());
            continue;
        }
        // The glide of 0.5 s: listed and pickable on the way, consumed where it ends.
        for (int i = 0; i < 15; ++i) Frame();
        ASSERT_TRUE(alive);
        EXPECT_TRUE(Listed(object));
        EXPECT_GT(owner.Position().x, 0.0f) << "on its way to the target";
        EXPECT_LT(owner.Position().x, target->Position().x);
        // The whole glide spans 2.9 degrees, so wherever the object is on it, it stays within the
        // bound of this press and, on release, of the target.
        Press(owner.Position());
        EXPECT_EQ(selector->SelectedObject.Get(), &object) << "pickable during the glide";
        Release(owner.Position());
        // At 1/60 s a frame the glide takes 30 frames. The 15 before, the press and release frames
        // and these 20 make 37, which leaves some margin; the loop stops as soon as the object is
        // gone.
        for (int i = 0; i < 20 && alive; ++i) Frame();
        EXPECT_FALSE(alive) << "destroyed once the glide has ended";
        EXPECT_TRUE(selector->objectsToSelect.empty());
    }
}

TEST_F(DragAndDropTest, ADraggedObjectFollowsThePointerOntoTheTargetAndOnlyTheHeldOneMoves) {
    target->SetPosition({2.0f, 1.0f, kDepth});
    Core::DragAndDropObject& held = MakeObject("Held", Ahead(0.0f));
    Core::DragAndDropObject& other = MakeObject("Other", Ahead(-20.0f));
    engine::Ref<Object> alive = &held.Owner();
    Press(Ahead(0.0f));
    // Step 4 puts the pointer at (2, 1, kDepth), which is the target's position.
    for (int step = 1; step <= 4; ++step) {
        events->PushMouseMove(ScreenOf(Vec3(0.5f * step, 0.25f * step, kDepth)));
        Frame();
    }
    EXPECT_NEAR(glm::distance(held.Owner().Position(), target->Position()), 0.0f, 0.01f);
    EXPECT_EQ(other.Owner().Position(), Ahead(-20.0f)) << "a resting object's mover is off";
    Release(target->Position());
    EXPECT_FALSE(alive);
    // Asserted rather than expected, because front() on an empty list is undefined.
    ASSERT_EQ(selector->objectsToSelect.size(), 1u);
    EXPECT_EQ(selector->objectsToSelect.front().Get(), &other);
}

}  // namespace
