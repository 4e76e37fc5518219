/*
 * Checks when components derived from the input handler are connected to the manager's tap, up and
 * hold lists, and how the mover turns a drag into motion. A test pushes pointer events, runs a
 * frame so that the manager raises its lists, then reads counters bumped by the handler's
 * overrides or the mover's position. The journal handlers sit in the same lists, so connection
 * counts are compared with a base taken before a handler exists.
 */
#include <gtest/gtest.h>

#include "game/input/input_handler.h"
#include "game/input/input_mechanics.h"
#include "input_fixture.h"

namespace {

using engine::Vec2;
using engine::Vec3;
using input_test::InputTest;
using input_test::kCentre;
using input_test::MetresPerPixel;

class CountingHandler : public Core::InputHandler {
public:
    int taps = 0, ups = 0, holds = 0;

protected:
    void OnTap() override { ++taps; }
    void OnTapUp() override { ++ups; }
    void OnTapHold() override { ++holds; }
};

// Overrides one handler only.
class HoldOnly : public Core::InputHandler {
public:
    int holds = 0;

protected:
    void OnTapHold() override { ++holds; }
};

struct InputHandlerTest : InputTest {
    // Press and release get a frame each: the first raises tap and hold, the second up, so one
    // click adds one to each counter.
    void Click() {
        events->PushMouseButtonDown(0, kCentre);
        Frame();
        events->PushMouseButtonUp(0, kCentre);
        Frame();
    }
    size_t Connections() const { return manager->OnTap.Count() + manager->OnUp.Count() + manager->OnHold.Count(); }
    size_t base = 0;  // the fixture's own journal handlers
    // The base fixture has already run Listen here, so the count covers its three journal handlers
    // and nothing else.
    InputHandlerTest() { base = Connections(); }
};

TEST_F(InputHandlerTest, EnableAndDisableLeaveExactlyOneConnectionOrNone) {
    auto& handler = scene->CreateObject("Handler").AddComponent<CountingHandler>();
    EXPECT_EQ(Connections(), base + 3) << "set-up and enable connect once together";
    for (int i = 0; i < 3; ++i) {
        handler.SetEnabled(false);
        // The repeated call must change nothing: neither a second disconnect nor, below, a second
        // set of connections.
        handler.SetEnabled(false);
        EXPECT_EQ(Connections(), base);
        handler.SetEnabled(true);
        handler.SetEnabled(true);
        EXPECT_EQ(Connections(), base + 3);
    }
    Click();
    EXPECT_EQ(handler.taps, 1);
    EXPECT_EQ(handler.holds, 1);
    EXPECT_EQ(handler.ups, 1);

    handler.SetEnabled(false);
    Click();
    EXPECT_EQ(handler.taps, 1) << "a disabled handler hears nothing";

    handler.SetEnabled(true);
    engine.Destroy(handler.Owner());
    Frame();
    EXPECT_EQ(Connections(), base) << "destroyed: disconnected for good";
}

TEST_F(InputHandlerTest, ASubclassOverridingOneHandlerStillConnectsAllThree) {
    auto& handler = scene->CreateObject("Handler").AddComponent<HoldOnly>();
    // Two are the journal's handler and this component's, whether or not the subclass overrides
    // that event.
    EXPECT_EQ(manager->OnTap.Count(), 2u);
    EXPECT_EQ(manager->OnUp.Count(), 2u);
    EXPECT_EQ(manager->OnHold.Count(), 2u);
    Click();
    EXPECT_EQ(handler.holds, 1);
}

TEST_F(InputHandlerTest, AHandlerWhoseManagerWentConnectsToTheNextOne) {
    auto& handler = scene->CreateObject("Handler").AddComponent<CountingHandler>();
    engine.Destroy(manager->Owner());
    Frame();
    Core::InputManager& next = Core::InputManager::Instance();
    // Switching off and on makes the handler look up the manager again. The new manager has no
    // journal handlers, hence a count of 1 below.
    handler.SetEnabled(false);
    handler.SetEnabled(true);
    EXPECT_EQ(next.OnTap.Count(), 1u);
    Click();
    EXPECT_EQ(handler.taps, 1);
}

TEST_F(InputHandlerTest, MoverDragsItsObjectAlongTheCamerasRightAndUpScaledBySpeed) {
    // With the camera turned and rolled, its right is no world axis, so a mover using world x
    // would fail.
    camera->Owner().SetEulerAngles({0, 90, 30});
    auto& mover = scene->CreateObject("Mover").AddComponent<Core::MoverInCameraDirectionWithInput>();
    mover.movementSpeed = 2.0f;
    mover.Owner().SetPosition({1, 1, 1});

    // At a plane distance of 3 this is about 55 pixels. The speed of 2 then doubles 0.1 m to the
    // 0.2 m expected below.
    const float pixels = 0.1f / MetresPerPixel(manager->tapPlaneDistance);  // 0.1 m across
    events->PushMouseButtonDown(0, kCentre);
    Frame();
    events->PushMouseMove(kCentre + Vec2(pixels, 0));
    Frame();
    const Vec3 moved = mover.Owner().Position() - Vec3(1, 1, 1);
    const Vec3 expected = camera->Owner().Right() * 0.2f;
    EXPECT_NEAR(moved.x, expected.x, 1e-4f);
    EXPECT_NEAR(moved.y, expected.y, 1e-4f);
    EXPECT_NEAR(moved.z, expected.z, 1e-4f);

    mover.SetEnabled(false);
    // Going back to the centre would undo the 0.2 m if the mover still listened.
    events->PushMouseMove(kCentre);
    Frame();
    EXPECT_NEAR(glm::length(mover.Owner().Position() - Vec3(1, 1, 1) - expected), 0.0f, 1e-6f)
        << "a disabled mover stays";
}

using InputMechanics = InputTest;

TEST_F(InputMechanics, RotateInputIsNotImplementedAndSwipeInputDoesNothing) {
    Core::RotateInput rotate;
    Core::SwipeInput swipe;
    EXPECT_THROW(rotate.Init(*manager), Core::NotImplementedError);
    EXPECT_NO_THROW(swipe.Init(*manager));
}

}  // namespace
