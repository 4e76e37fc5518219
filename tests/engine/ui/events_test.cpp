/*
 * Drives the UI with made-up finger and mouse input and checks which object is hit, which handlers
 * run and which presses belong to the UI. Tests push input events and then run a frame, which
 * turns them into handler calls; pushes made before the same frame are handled together. The usual
 * target carries both a button and a recorder, so the click count can be compared with the raw
 * sequence of events. Raycast tests ask the UI system directly and expect answers that fit the
 * tree as it is at that moment.
 */
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/pointer_events.h"
#include "ui_fixture.h"

using engine::Object;
using engine::Vec2;
using engine::ui::Button;
using engine::ui::Image;
using engine::ui::PointerEventData;

namespace {

// Records every pointer event it gets, as "down", "up" and "click".
class Recorder : public engine::Component,
                 public engine::ui::PointerDownHandler,
                 public engine::ui::PointerUpHandler,
                 public engine::ui::PointerClickHandler {
public:
    // Filled in step with `data`: entry i of both describes the same event.
    std::vector<std::string> seen;
    std::vector<PointerEventData> data;
    void OnPointerDown(const PointerEventData& d) override { Record("down", d); }
    void OnPointerUp(const PointerEventData& d) override { Record("up", d); }
    void OnPointerClick(const PointerEventData& d) override { Record("click", d); }

private:
    void Record(const char* what, const PointerEventData& d) {
        seen.emplace_back(what);
        data.push_back(d);
    }
};

// Fails in its click handler, to show what an exception does to the other handlers of the same
// click.
class Thrower : public engine::Component, public engine::ui::PointerClickHandler {
public:
    void OnPointerClick(const PointerEventData&) override { throw std::runtime_error("boom"); }
};

using Strings = std::vector<std::string>;

// A 200 x 100 button at the centre (540, 960) with a recorder beside it.
struct EventsTest : ui_test::UiTest {
    engine::ui::Canvas& canvas = MakeCanvas();
    // The button spans x 440 to 640 and y 910 to 1010; the positions in the tests are chosen
    // against these edges.
    Image& buttonImage = MakeImage(canvas.Owner(), "Play", {0.5f, 0.5f}, {0, 0}, {200, 100});
    Button& button = buttonImage.Owner().AddComponent<Button>();
    Recorder& recorder = buttonImage.Owner().AddComponent<Recorder>();
    int clicks = 0;

    EventsTest() {
        button.AddListener([this] { ++clicks; });
    }
};

TEST_F(EventsTest, TheTopmostRaycastTargetWins) {
    // The cover spans x 440 to 540, the left half of the button, so x = 500 meets both and x = 600
    // only the button.
    Image& cover = MakeImage(canvas.Owner(), "Cover", {0.5f, 0.5f}, {-50, 0}, {100, 100});  // drawn after
    EXPECT_EQ(ui->Raycast({500, 960}), &cover);
    EXPECT_EQ(ui->Raycast({600, 960}), &buttonImage);
    EXPECT_EQ(ui->Raycast({100, 100}), nullptr);

    // A later canvas with a higher sort order is on top, whatever the order in the scene.
    auto& low = MakeCanvas("Low", -1);
    MakeImage(low.Owner(), "Under", {0.5f, 0.5f}, {0, 0}, {1000, 1000});
    auto& high = MakeCanvas("High", 5);
    // Centred at (640, 960) and 20 wide, it reaches from 630 to 650 and leaves x = 600 to the
    // button.
    Image& over = MakeImage(high.Owner(), "Over", {0.5f, 0.5f}, {100, 0}, {20, 20});
    EXPECT_EQ(ui->Raycast({640, 960}), &over);
    EXPECT_EQ(ui->Raycast({600, 960}), &buttonImage);
    // Only the big image on the low canvas reaches this point, which shows that it can be hit
    // where nothing lies above it.
    EXPECT_EQ(ui->Raycast({100, 700})->Owner().Name(), "Under");
}

// The layout keeps what it found under a canvas between frames; each change to the tree must show.
TEST_F(EventsTest, TheRaycastSeesTreeChangesMadeBetweenLayouts) {
    // This frame lays the tree out once, so the changes below meet results that are already kept.
    Frame();
    const Vec2 left{500, 960};
    Image& cover = MakeImage(canvas.Owner(), "Cover", {0.5f, 0.5f}, {-50, 0}, {100, 100});
    Object& coverObject = cover.Owner();  // outlives the image
    EXPECT_EQ(ui->Raycast(left), &cover);
    engine::Destroy(cover);  // pending until the frame's end, and already gone for the pointer
    EXPECT_EQ(ui->Raycast(left), &buttonImage);
    // The pending destruction is carried out here, after which the object can take a new image.
    Frame();
    Image& late = coverObject.AddComponent<Image>();
    EXPECT_EQ(ui->Raycast(left), &late);
    Object& holder = canvas.Owner().CreateChild("Holder");
    holder.SetActive(false);
    coverObject.SetParent(&holder, false);
    // An inactive ancestor hides the image even though its own object is still active.
    EXPECT_EQ(ui->Raycast(left), &buttonImage);
    holder.SetActive(true);
    EXPECT_EQ(ui->Raycast(left), &late);
    // The point lies outside the cover for now; the same point is asked again once the transform
    // is gone.
    EXPECT_EQ(ui->Raycast({100, 100}), nullptr);
    // Without its rect transform the cover takes the canvas's rectangle, which the holder passes on.
    engine::Destroy(*coverObject.GetComponent<engine::ui::RectTransform>());
    EXPECT_EQ(ui->Raycast({100, 100}), &late);
    engine::Destroy(coverObject);
    EXPECT_EQ(ui->Raycast(left), &buttonImage);
}

TEST_F(EventsTest, IgnoredTargetsLetThePointerThrough) {
    Image& cover = MakeImage(canvas.Owner(), "Cover", {0.5f, 0.5f}, {0, 0}, {300, 300});
    const Vec2 centre{540, 960};
    cover.raycastTarget = false;
    EXPECT_EQ(ui->Raycast(centre), &buttonImage);
    // Each switch is put back before the next is tried, so that one cause at a time lets the
    // pointer through.
    cover.raycastTarget = true;
    cover.SetEnabled(false);
    EXPECT_EQ(ui->Raycast(centre), &buttonImage);
    cover.SetEnabled(true);
    cover.Owner().SetActive(false);
    EXPECT_EQ(ui->Raycast(centre), &buttonImage);
    // Disabling the canvas takes the button away as well, so nothing is left to hit.
    canvas.SetEnabled(false);
    EXPECT_EQ(ui->Raycast(centre), nullptr);
}

TEST_F(EventsTest, PressAndReleaseOverTheButtonClicksOnce) {
    events->PushFingerDown(3, {560, 970});
    Frame();
    EXPECT_TRUE(button.IsPressed());
    EXPECT_EQ(recorder.seen, Strings{"down"});
    EXPECT_EQ(clicks, 0);
    // The finger has moved by (40, 20) but is still over the button, so the release counts as a
    // click.
    events->PushFingerUp(3, {600, 990});
    Frame();
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(button.IsPressed());
    EXPECT_EQ(recorder.seen, (Strings{"down", "up", "click"}));
    EXPECT_EQ(recorder.data.back().pointerId, 3);
    // The press position stays where the finger went down, while the position follows it to the
    // release.
    EXPECT_EQ(recorder.data.back().pressPosition, Vec2(560, 970));
    EXPECT_EQ(recorder.data.back().position, Vec2(600, 990));
    // Idle frames must not deliver the same click again.
    Frame();
    Frame();
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventsTest, ReleasingOutsideGivesUpButNoClick) {
    events->PushFingerDown(0, {540, 960});
    Frame();
    events->PushFingerMove(0, {100, 100});
    Frame();
    events->PushFingerUp(0, {100, 100});
    Frame();
    EXPECT_EQ(clicks, 0);
    // The release goes to the object that was pressed, wherever the finger is by then; the click
    // also needs the finger to be over it.
    EXPECT_EQ(recorder.seen, (Strings{"down", "up"}));
    EXPECT_FALSE(button.IsPressed());
}

TEST_F(EventsTest, APressThatBeganOutsideDoesNotClickWhenReleasedOver) {
    events->PushFingerDown(0, {100, 100});
    Frame();
    events->PushFingerMove(0, {540, 960});
    Frame();
    events->PushFingerUp(0, {540, 960});
    Frame();
    EXPECT_EQ(clicks, 0);
    // The button never owned this press, so it does not even hear the release.
    EXPECT_TRUE(recorder.seen.empty());
}

TEST_F(EventsTest, APressOverTheUiIsReportedAndConsumedUntilReleased) {
    events->PushFingerDown(7, {540, 960});
    // Both fingers go down in one frame, one on the button and one on empty screen, and are judged
    // separately.
    events->PushFingerDown(8, {100, 100});
    Frame();
    EXPECT_TRUE(ui->IsPointerOverUI(7));
    EXPECT_FALSE(ui->IsPointerOverUI(8));
    EXPECT_FALSE(ui->IsPointerOverUI(9));  // not down
    EXPECT_TRUE(ui->IsPointerConsumed(7));
    EXPECT_FALSE(ui->IsPointerConsumed(8));
    EXPECT_EQ(engine::ui::UiSystem::Current(), ui);

    events->PushFingerMove(7, {100, 1800});  // dragged off: still the UI's press
    Frame();
    // Being over the UI follows the finger's present position, while being consumed follows where
    // the press began.
    EXPECT_FALSE(ui->IsPointerOverUI(7));
    EXPECT_TRUE(ui->IsPointerConsumed(7));
    events->PushFingerUp(7, {100, 1800});
    Frame();
    EXPECT_TRUE(ui->IsPointerConsumed(7));  // the release frame is still the UI's
    Frame();
    EXPECT_FALSE(ui->IsPointerConsumed(7));
}

TEST_F(EventsTest, TheMouseClicksWhenNoFingerIsDown) {
    events->PushMouseMove({540, 960});
    Frame();
    // A mouse hovers without being pressed, so it is over the UI before any button goes down.
    EXPECT_TRUE(ui->IsPointerOverUI());
    events->PushMouseButtonDown(0, {540, 960});
    Frame();
    EXPECT_TRUE(ui->IsPointerConsumed(engine::ui::kMousePointerId));
    events->PushMouseButtonUp(0, {540, 960});
    Frame();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(recorder.data.back().pointerId, engine::ui::kMousePointerId);

    // The right button is not a pointer.
    events->PushMouseButtonDown(1, {540, 960});
    Frame();
    events->PushMouseButtonUp(1, {540, 960});
    Frame();
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventsTest, TwoFingersOnTheButtonClickOnceEach) {
    events->PushFingerDown(1, {500, 960});
    events->PushFingerDown(2, {580, 960});
    Frame();
    // Each finger has its own press: lifting the first clicks and leaves the second still able to
    // click.
    events->PushFingerUp(1, {500, 960});
    Frame();
    EXPECT_EQ(clicks, 1);
    events->PushFingerUp(2, {580, 960});
    Frame();
    EXPECT_EQ(clicks, 2);
}

TEST_F(EventsTest, ACanceledTouchDoesNotClick) {
    events->PushFingerDown(1, {540, 960});
    Frame();
    events->PushFingerCancel(1);
    Frame();
    EXPECT_EQ(clicks, 0);
    // The handlers still get an "up", so whatever they began on "down" can end, but no click
    // follows.
    EXPECT_EQ(recorder.seen, (Strings{"down", "up"}));
}

TEST_F(EventsTest, EventsBubbleToTheNearestParentWithAHandler) {
    Image& icon = MakeImage(buttonImage.Owner(), "Icon", {0.5f, 0.5f}, {0, 0}, {40, 40});
    Tap(0, {540, 960});
    EXPECT_EQ(clicks, 1);
    // The icon has no handler of its own, so its parent gets the event, and `hit` still names the
    // object that was touched.
    EXPECT_EQ(recorder.data.back().hit, &icon.Owner());
}

TEST_F(EventsTest, ANonInteractableButtonBlocksThePointerButDoesNotClick) {
    button.interactable = false;
    events->PushFingerDown(0, {540, 960});
    Frame();
    EXPECT_TRUE(ui->IsPointerOverUI(0));
    events->PushFingerUp(0, {540, 960});
    Frame();
    EXPECT_EQ(clicks, 0);
    // The disabled colour replaces the normal one, even after a press and release.
    EXPECT_EQ(buttonImage.Tint(), button.disabledColor);
    EXPECT_EQ(recorder.seen, (Strings{"down", "up", "click"}));  // other handlers still hear it
}

TEST_F(EventsTest, TheButtonTintsItsGraphicWhilePressed) {
    events->PushFingerDown(0, {540, 960});
    Frame();
    EXPECT_EQ(buttonImage.Tint(), button.pressedColor);
    events->PushFingerUp(0, {540, 960});
    Frame();
    EXPECT_EQ(buttonImage.Tint(), button.normalColor);
}

TEST_F(EventsTest, AThrowingHandlerIsLoggedAndTheOthersStillRun) {
    buttonImage.Owner().AddComponent<Thrower>();
    // Must exist before the tap, since it is the tap that writes the log. The entry has to name
    // both the exception's text and the component's type.
    engine::log::Capture capture;
    Tap(0, {540, 960});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(recorder.seen.back(), "click");
    EXPECT_TRUE(capture.Contains("boom"));
    EXPECT_TRUE(capture.Contains("Thrower"));
}

TEST_F(EventsTest, ListenersCanBeRemovedAndADisabledButtonIgnoresClicks) {
    int other = 0;
    // The listener refers to a local variable, so it must be removed before the test returns.
    const engine::Connection id = button.AddListener([&] { ++other; });
    // Click() runs the listeners directly, with no pointer involved.
    button.Click();
    EXPECT_EQ(other, 1);
    button.RemoveListener(id);
    button.Click();
    EXPECT_EQ(other, 1);
    // The fixture's own listener counted both direct clicks, and the disabled button must leave it
    // at 2.
    EXPECT_EQ(clicks, 2);
    button.SetEnabled(false);
    Tap(0, {540, 960});
    EXPECT_EQ(clicks, 2);
}

TEST_F(EventsTest, ADestroyedTargetGetsNoRelease) {
    events->PushFingerDown(0, {540, 960});
    Frame();
    engine::Destroy(buttonImage.Owner());
    // The object goes away while the finger is still down. Afterwards the references to the button
    // and recorder are dangling, so only the fixture's own counter may be read.
    Frame();
    events->PushFingerUp(0, {540, 960});
    Frame();
    EXPECT_EQ(clicks, 0);
}

}  // namespace
