/*
 * Drives the input manager through whole engine frames and compares the journal of raised taps,
 * holds and ups with the exact list expected for each frame. Pointer events queued before a frame
 * are what that frame's raises report, so the order of pushes and frames is part of each test.
 * Movement is read inside the handlers, because the manager clears it once a release has been
 * raised. The tests cover mouse, touch, presses over the UI, a manager created in mid-press,
 * changes to handler lists and the touch ray.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "input_fixture.h"

namespace {

using engine::Vec2;
using engine::Vec3;
using input_test::InputTest;
using input_test::Journal;
using input_test::kCentre;
using input_test::MetresPerPixel;

// Rounds to whole millimetres exactly as the journal's Show does, so the expected strings can be
// compared as text.
std::string Mm(float metres) { return std::to_string(static_cast<int>(std::lround(metres * 1000.0f))); }

TEST_F(InputTest, MouseClickTapsAndHoldsStillInItsFirstFrameHoldsWhileHeldAndUpsOnRelease) {
    events->PushMouseButtonDown(0, kCentre);
    EXPECT_EQ(Frame(), (Journal{"tap", "hold 0,0 total 0,0"}));
    EXPECT_EQ(Frame(), (Journal{"hold 0,0 total 0,0"})) << "a held button holds every frame";
    events->PushMouseButtonUp(0, kCentre);
    EXPECT_EQ(Frame(), (Journal{"up total 0,0"}));
    EXPECT_TRUE(Frame().empty());
}

TEST_F(InputTest, DragIsMeasuredInMetresOnThePlaneInFrontOfTheCameraInItsOwnAxes) {
    // Position and rotation vary while the expected text depends on distance alone: movement is
    // given in the camera's axes, so moving or turning the camera must not show.
    struct Case {
        const char* name;
        Vec3 position;
        Vec3 euler;
        float distance;
    };
    for (const Case& c :
         {Case{"at the origin", {0, 0, 0}, {0, 0, 0}, 3.0f}, Case{"moved and turned", {10, 5, -2}, {20, 90, 0}, 3.0f},
          Case{"a farther plane", {0, 0, 0}, {0, 0, 0}, 6.0f}}) {
        SCOPED_TRACE(c.name);
        camera->Owner().SetPosition(c.position);
        camera->Owner().SetEulerAngles(c.euler);
        manager->tapPlaneDistance = c.distance;
        const float perPixel = MetresPerPixel(c.distance);  // the same across and up: square pixels

        events->PushMouseButtonDown(0, kCentre);
        Frame();
        // 192 pixels are a tenth of the screen height. At distance 3 the visible height is about
        // 3.464 m, giving 346 mm; at distance 6 it gives 693 mm.
        events->PushMouseMove(kCentre + Vec2(0, 192));
        const std::string up = Mm(192 * perPixel);
        EXPECT_EQ(Frame(), (Journal{"hold 0," + up + " total 0," + up}));
        // The pushed position is absolute, so only x changes since the last frame. At distance 3
        // the hold reads -195,0 while the total keeps the earlier rise: -195,346.
        events->PushMouseMove(kCentre + Vec2(-108, 192));
        const std::string left = Mm(-108 * perPixel);
        EXPECT_EQ(Frame(), (Journal{"hold " + left + ",0 total " + left + "," + up}));
        events->PushMouseButtonUp(0, kCentre + Vec2(-108, 192));
        EXPECT_EQ(Frame(), (Journal{"up total " + left + "," + up})) << "up handlers still see the press's movement";
        // The total is cleared after the up handlers have run, so the next case starts from zero.
        EXPECT_EQ(manager->TotalTouchTouchMovement(), Vec3(0.0f));
        EXPECT_EQ(manager->TouchTouchDeltaMovement(), Vec3(0.0f));
    }
}

TEST_F(InputTest, TouchesEachTapFeedOneMovementMeasuredAtTheMousePositionAndHideTheMouse) {
    events->PushMouseMove(kCentre);
    events->PushFingerDown(0, {100, 100});
    events->PushFingerDown(1, {900, 1500});
    // Unlike a mouse press, a finger that has just landed raises no hold in the same frame.
    EXPECT_EQ(Frame(), (Journal{"tap", "tap"}));
    EXPECT_TRUE(Frame().empty()) << "fingers held still raise no hold";

    // A finger's move is what raises the hold, but the mouse has stayed at the centre, so the
    // movement is zero.
    events->PushFingerMove(1, {900, 1700});
    EXPECT_EQ(Frame(), (Journal{"hold 0,0 total 0,0"})) << "points are taken where the platform's mouse is";
    events->PushFingerMove(0, {100, 300});
    events->PushMouseMove(kCentre + Vec2(0, 192));
    const std::string up = Mm(192 * MetresPerPixel(3.0f));
    EXPECT_EQ(Frame(), (Journal{"hold 0," + up + " total 0," + up}));

    events->PushFingerUp(0, {100, 300});
    events->PushFingerUp(1, {900, 1700});
    // Both fingers share one movement. The first up reads it and it is then cleared, so the second
    // up reads zero.
    EXPECT_EQ(Frame(), (Journal{"up total 0," + up, "up total 0,0"}));
    Frame();

    // A platform that reports the first finger as the mouse too: the mouse is not read then.
    events->PushFingerDown(0, kCentre);
    // If the mouse were read as well, its press would add a second tap and a hold to the journal.
    events->PushMouseButtonDown(0, kCentre);
    EXPECT_EQ(Frame(), (Journal{"tap"}));
}

struct UiPress : InputTest {
    UiPress() {
        auto& canvas = engine.CreateObject("Canvas").AddComponent<engine::ui::Canvas>();
        // With the reference resolution equal to the screen, canvas units are pixels, so (200,
        // 200) is the middle of the 400 by 400 button.
        canvas.referenceResolution = input_test::kScreen;
        auto& rect = canvas.Owner().CreateChild("Button").AddComponent<engine::ui::RectTransform>();
        rect.SetAnchored({0, 0}, {0, 0}, {400, 400});  // the bottom-left corner of the screen
        rect.Owner().AddComponent<engine::ui::Image>();
        // Layout is run by hand because the test raycasts before its first frame.
        ui->Layout();
    }
};

TEST_F(UiPress, APressBeganOverTheUIIsSwallowedWholeUnlessUIClicksAreEnabled) {
    ASSERT_TRUE(ui->Raycast({200, 200})) << "the fixture's button is hit-testable";
    struct Case {
        bool enableUIClick;
        Journal press, drag, release;
    };
    // The lists are what press, drag and release should journal: nothing at all when UI clicks are
    // off, the usual sequence when they are on.
    for (const Case& c : {Case{false, {}, {}, {}}, Case{true, {"tap", "hold 0,0 total 0,0"}, {"hold"}, {"up"}}}) {
        SCOPED_TRACE(c.enableUIClick);
        manager->enableUIClick = c.enableUIClick;
        events->PushMouseButtonDown(0, {200, 200});
        EXPECT_EQ(Frame(), c.press);
        // The decision is made at the press. Leaving the button must neither wake a swallowed
        // press nor end an accepted one.
        events->PushMouseMove(kCentre);  // off the button
        Journal drag = Frame();
        // Keeps only the word before the first space, as "hold" from "hold 1,2 total 1,2"; the
        // distances are not under test here.
        for (auto& line : drag) line = line.substr(0, line.find(' '));
        EXPECT_EQ(drag, c.drag);
        events->PushMouseButtonUp(0, kCentre);
        Journal release = Frame();
        for (auto& line : release) line = line.substr(0, line.find(' '));
        EXPECT_EQ(release, c.release);
    }
    manager->enableUIClick = false;
    events->PushMouseButtonDown(0, kCentre);
    EXPECT_EQ(Frame(), (Journal{"tap", "hold 0,0 total 0,0"})) << "a press beside the UI is a tap";
}

TEST_F(InputTest, APressHeldWhenTheManagerAppearsIsIgnoredUntilTheNextPress) {
    // The reference turns false once the manager is gone, which the assertion below needs before a
    // new manager is asked for.
    const engine::Ref<Core::InputManager> first = manager;
    engine.Destroy(manager->Owner());
    // The button goes down in the frame that sees the old manager out, so the next manager starts
    // with it already held.
    events->PushMouseButtonDown(0, kCentre);
    Frame();
    ASSERT_FALSE(first);
    Core::InputManager& late = Core::InputManager::Instance();
    // The journal handlers were attached to the destroyed manager, so the new one needs its own.
    Listen(late);
    events->PushMouseMove(kCentre + Vec2(0, 100));
    EXPECT_TRUE(Frame().empty());
    events->PushMouseButtonUp(0, kCentre + Vec2(0, 100));
    EXPECT_TRUE(Frame().empty());
    // The release has ended the ignored press, so this one counts as new and behaves as usual.
    events->PushMouseButtonDown(0, kCentre);
    EXPECT_EQ(Frame(), (Journal{"tap", "hold 0,0 total 0,0"}));
}

TEST_F(InputTest, HandlerListsChangeForTheNextRaiseRefuseParametersAndSkipDestroyedTargets) {
    int late = 0;
    int added = 0;
    // Kept in a variable because Remove has to be given the same handler that was added.
    const Core::EventHandler lateHandler = Core::EventHandler::Callable(&late, [&] { ++late; });
    manager->OnTap.Add(Core::EventHandler::Callable(&added, [&] {
        // Only the first tap adds the late handler. A second addition would make it run twice on
        // later raises and break the count of 1.
        if (added++ == 0) manager->OnTap.Add(lateHandler);
    }));
    events->PushMouseButtonDown(0, kCentre);
    Frame();
    EXPECT_EQ(late, 0) << "added during the raise: called from the next one";
    events->PushMouseButtonUp(0, kCentre);
    Frame();
    events->PushMouseButtonDown(0, kCentre);
    Frame();
    EXPECT_EQ(late, 1);

    manager->OnTap.Remove(lateHandler);
    manager->OnTap.Remove(lateHandler);  // not there any more: nothing happens
    // Tap handlers take no arguments, so a callable with a parameter is refused when it is added,
    // not when the list is raised.
    EXPECT_THROW(manager->OnTap.Add(Core::EventHandler::Callable(&late, [](int) {})), std::invalid_argument);

    struct Counter : engine::Component {
        int taps = 0;
        void Tapped() { ++taps; }
    };
    auto& counter = scene->CreateObject("Counter").AddComponent<Counter>();
    manager->OnTap.Add({&counter, &Counter::Tapped});
    engine.Destroy(counter.Owner());
    // The button is still down from the tap above, so it must be released before another press can
    // tap.
    events->PushMouseButtonUp(0, kCentre);
    Frame();
    events->PushMouseButtonDown(0, kCentre);
    EXPECT_EQ(Frame().front(), "tap") << "the raise goes on past the destroyed target";
}

TEST_F(InputTest, TouchRayRunsFromTheCameraThroughTheLastPointerPosition) {
    camera->Owner().SetPosition({1, 2, 3});
    camera->Owner().SetEulerAngles({0, 45, 0});
    // Away from the centre, so a ray that merely followed the camera's forward axis would not
    // match.
    const Vec2 point{800, 300};
    events->PushMouseButtonDown(0, point);
    Frame();
    const engine::render::Ray ray = manager->GetTouchRay();
    const engine::render::Ray expected = camera->ScreenPointToRay(point);
    EXPECT_EQ(manager->LastTouchWorldPosition(), Vec3(1, 2, 3)) << "depth 0 is the camera's own position";
    EXPECT_EQ(ray.origin, Vec3(1, 2, 3));
    // The dot product of two unit directions is 1 only when they agree, which compares them with a
    // tolerance for rounding.
    EXPECT_NEAR(glm::dot(ray.direction, expected.direction), 1.0f, 1e-6f);
    EXPECT_EQ(manager->MainCam(), camera);
}

}  // namespace
