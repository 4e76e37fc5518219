/*
 * Builds small trees of screens and id-tagged elements and checks which of them a UIController
 * leaves active. The fixture constructors fill the controller's lists by hand before any frame
 * runs, because the controller takes up the Start screen and begins to hear events only in its
 * first frame. After that the tests drive it through static event sends or direct calls and read
 * the outcome straight from the active flags of the owner objects. A switch shows as soon as the
 * send returns, while the tests run a further frame after destroying an object or filling a
 * progress bar.
 */
#include <gtest/gtest.h>

#include "game/events/game_events.h"
#include "game/ui/progress_bar.h"
#include "game/ui/ui_controller.h"
#include "tests/game/ui/ui_fixture.h"

namespace ui_testing {
namespace {

using Core::ScreenCode;
using Core::SetActiveUIElementEvent;
using Core::SetScreenEvent;

// Start (two panels), GamePlay, LevelEndFail connected; one stray Start panel left unconnected;
// a Generic panel visible in the layout.
struct ControllerTest : GameUiTest {
    // Members are initialised in declaration order, so the canvas has to stay above the screens
    // that are created under it.
    Object& canvas = MakeCanvas();
    Core::UIScreen& start = MakeScreen(canvas, "Start", ScreenCode::Start, true);
    Core::UIScreen& startOverlay = MakeScreen(canvas, "StartOverlay", ScreenCode::Start, true);
    Core::UIScreen& gamePlay = MakeScreen(canvas, "GamePlay", ScreenCode::GamePlay, false);
    Core::UIScreen& fail = MakeScreen(canvas, "Fail", ScreenCode::LevelEndFail, false);
    Core::UIScreen& generic = MakeScreen(canvas, "Generic", ScreenCode::Generic, true);
    Core::UIScreen& stray = MakeScreen(canvas, "Stray", ScreenCode::Start, true);
    Core::UIController& controller = engine.CreateObject("UIController").AddComponent<Core::UIController>();

    // This runs before the first frame, so the controller starts with a full list. Leaving out
    // stray is deliberate: it carries the Start code but must never be switched, which shows that
    // the controller goes by its list and does not search the scene.
    ControllerTest() { controller.referenceElements = {&start, &startOverlay, &gamePlay, &fail, &generic}; }

    static bool Shown(const Core::UIScreen& screen) { return screen.Owner().ActiveSelf(); }
    // The flags follow the order of referenceElements, and the expected vectors depend on that
    // order. stray is not among them, so tests that care about it check it separately.
    std::vector<bool> Visibility() const {
        return {Shown(start), Shown(startOverlay), Shown(gamePlay), Shown(fail), Shown(generic)};
    }
};

TEST_F(ControllerTest, StartsOnTheStartScreenWithoutTouchingTheLayout) {
    EXPECT_EQ(controller.CurrentScreen(), ScreenCode::None);
    Frame();
    EXPECT_EQ(controller.CurrentScreen(), ScreenCode::Start);
    // These are the same flags the fixture passed to MakeScreen, so the Generic panel stays
    // visible although the current code is Start.
    EXPECT_EQ(Visibility(), (std::vector<bool>{true, true, false, false, true}));
}

TEST_F(ControllerTest, SetScreenEventClosesEveryPanelOfTheOldCodeAndOpensTheNewOne) {
    Frame();
    SetScreenEvent::Send(ScreenCode::GamePlay);
    EXPECT_EQ(controller.CurrentScreen(), ScreenCode::GamePlay);
    // Both Start panels close together; the Generic panel of the layout stays; the unconnected
    // Start panel is never touched.
    EXPECT_EQ(Visibility(), (std::vector<bool>{false, false, true, false, true}));
    EXPECT_TRUE(Shown(stray));

    SetScreenEvent::Send(ScreenCode::LevelEndFail);
    EXPECT_EQ(Visibility(), (std::vector<bool>{false, false, false, true, true}));

    // Only a close that names its code hides the Generic panel.
    SetScreenEvent::Send(ScreenCode::Generic);
    // The previous send made Generic the current code, so this one closes the Generic panel before
    // both Start panels open. That is why the last flag turns false here, after staying true
    // through the earlier switches.
    SetScreenEvent::Send(ScreenCode::Start);
    EXPECT_EQ(Visibility(), (std::vector<bool>{true, true, false, false, false}));
    EXPECT_TRUE(Shown(stray));
}

TEST_F(ControllerTest, TheTwoParameterFormReachesNobody) {
    Frame();
    // The controller does not react to the form with a second argument, so both the current code
    // and the flags stay as the first frame left them.
    SetScreenEvent::Send(ScreenCode::GamePlay, 0.5f);
    EXPECT_EQ(controller.CurrentScreen(), ScreenCode::Start);
    EXPECT_EQ(Visibility(), (std::vector<bool>{true, true, false, false, true}));
}

TEST_F(ControllerTest, ReopeningTheCurrentScreenLeavesItVisible) {
    Frame();
    std::vector<std::string> calls;
    controller.ScreenClosed.Add(Core::EventHandler::Callable(
        &calls, [&](ScreenCode code) { calls.push_back("close " + std::to_string(int(code))); }));
    controller.ScreenOpened.Add(Core::EventHandler::Callable(
        &calls, [&](ScreenCode code) { calls.push_back("open " + std::to_string(int(code))); }));
    SetScreenEvent::Send(ScreenCode::Start);
    // The close must come before the open. In the opposite order the panels of the current code
    // would be opened and then hidden, leaving an empty screen. The digit is the numeric value of
    // ScreenCode::Start.
    EXPECT_EQ(calls, (std::vector<std::string>{"close 1", "open 1"}));
    EXPECT_TRUE(Shown(start));
    EXPECT_TRUE(Shown(startOverlay));
}

TEST_F(ControllerTest, NoneHidesTheCurrentScreenAndShowsNothing) {
    Frame();
    SetScreenEvent::Send(ScreenCode::None);
    EXPECT_EQ(controller.CurrentScreen(), ScreenCode::None);
    // None closes only the panels of the code that was current. The Generic panel has another
    // code, so it stays visible.
    EXPECT_EQ(Visibility(), (std::vector<bool>{false, false, false, false, true}));
}

TEST_F(ControllerTest, HearsNothingBeforeItsFirstFrame) {
    // An event sent this early is lost, not queued: after the first frame the controller is on
    // Start, not on GamePlay.
    SetScreenEvent::Send(ScreenCode::GamePlay);
    EXPECT_FALSE(Shown(gamePlay));
    Frame();
    EXPECT_EQ(controller.CurrentScreen(), ScreenCode::Start);
}

TEST_F(ControllerTest, ADisabledControllerStillSwitchesAndADestroyedOneNoLonger) {
    Frame();
    // Disabling the component does not end its subscription, so the next send still opens
    // GamePlay.
    controller.SetEnabled(false);
    SetScreenEvent::Send(ScreenCode::GamePlay);
    EXPECT_TRUE(Shown(gamePlay));

    engine::Destroy(controller.Owner());
    // The frame lets the destruction take effect before the next event. GamePlay staying visible
    // and Fail staying hidden then show that no handler ran, and the error count shows that the
    // send itself caused no complaint.
    Frame();
    SetScreenEvent::Send(ScreenCode::LevelEndFail);
    EXPECT_TRUE(Shown(gamePlay));
    EXPECT_FALSE(Shown(fail));
    EXPECT_EQ(capture.Count(engine::log::Level::Error), 0);
}

TEST_F(ControllerTest, ADestroyedScreenIsSkippedAndTheOthersStillSwitch) {
    Frame();
    // The controller's list still has an entry for this screen after its object is gone.
    // Visibility() must not be used from here on, because it would read startOverlay too.
    engine::Destroy(startOverlay.Owner());
    Frame();
    SetScreenEvent::Send(ScreenCode::GamePlay);
    EXPECT_FALSE(Shown(start));
    EXPECT_TRUE(Shown(gamePlay));
}

TEST_F(GameUiTest, AnEmptyScreenEntryIsReportedByIndexAndSkipped) {
    Object& canvas = MakeCanvas();
    Core::UIScreen& gamePlay = MakeScreen(canvas, "GamePlay", ScreenCode::GamePlay, false);
    auto& controller = engine.CreateObject("Screens").AddComponent<Core::UIController>();
    // The null entry comes first, so the message must name index 0, and the valid entry behind it
    // shows that the loop goes on after the gap.
    controller.referenceElements = {nullptr, &gamePlay};
    Frame();
    EXPECT_TRUE(capture.Contains("UIController on 'Screens': field 'referenceElements[0]'"));
    SetScreenEvent::Send(ScreenCode::GamePlay);
    EXPECT_TRUE(gamePlay.Owner().ActiveSelf());
}

// Elements by id: "Banner" twice (only the first counts), "Bar" a progress bar.
struct ElementTest : GameUiTest {
    Object& canvas = MakeCanvas();
    Core::UIElement& banner = AddElement<Core::UIElement>("Banner", "Banner");
    Core::UIElement& bannerCopy = AddElement<Core::UIElement>("BannerCopy", "Banner");
    Core::ProgressBar& bar = AddElement<Core::ProgressBar>("Bar", "Bar");
    Core::UIController& controller = engine.CreateObject("UIController").AddComponent<Core::UIController>();

    // The bar needs its one fillData entry before the frame runs. With the Direct type a new ratio
    // is reached within a single frame, which the fill test relies on. The frame at the end makes
    // the controller listen before any test body starts.
    ElementTest() {
        bar.fillData.resize(1);
        bar.fillData[0].speedCalculator.speedCalculatorType = Core::SpeedCalculatorType::Direct;
        // List order decides between equal ids: banner stands before bannerCopy, so "Banner"
        // resolves to banner.
        controller.uiElements = {&banner, &bannerCopy, &bar};
        Frame();
    }

    // T must be a component with an id that takes a string. Each element gets an object of its
    // own, so hiding one leaves the others active.
    template <class T>
    T& AddElement(const std::string& name, const std::string& id) {
        T& element = MakeRect(canvas, name, Vec2(0.5f), Vec2(0.0f), Vec2(100.0f)).Owner().AddComponent<T>();
        element.id = id;
        return element;
    }
};

TEST_F(ElementTest, SetActiveUIElementEventShowsAndHidesTheFirstElementWithTheId) {
    SetActiveUIElementEvent::Send("Banner", false);
    EXPECT_FALSE(banner.Owner().ActiveSelf());
    EXPECT_TRUE(bannerCopy.Owner().ActiveSelf());
    // The lookup also finds an element that is inactive, otherwise a hidden element could not be
    // brought back by its id.
    SetActiveUIElementEvent::Send("Banner", true);
    EXPECT_TRUE(banner.Owner().ActiveSelf());
    controller.DeactivateUIElement("Bar");
    EXPECT_FALSE(bar.Owner().ActiveSelf());
    controller.ActivateUIElement("Bar");
    EXPECT_TRUE(bar.Owner().ActiveSelf());
    EXPECT_EQ(capture.Count(engine::log::Level::Error), 0);
}

TEST_F(ElementTest, AnUnknownIdIsLoggedWithTheIdAndChangesNothing) {
    SetActiveUIElementEvent::Send("banner", false);  // the comparison is case-sensitive
    EXPECT_EQ(capture.Count("Can't find ui element with id : banner"), 1);
    EXPECT_TRUE(banner.Owner().ActiveSelf());
    EXPECT_TRUE(bannerCopy.Owner().ActiveSelf());
    // A failed direct lookup returns null and logs in the same way as a failed event, once for
    // each attempt.
    EXPECT_EQ(controller.GetUIElement("Nope"), nullptr);
    EXPECT_EQ(capture.Count("Can't find ui element with id : Nope"), 1);
}

TEST_F(ElementTest, AProgressBarHiddenByIdIgnoresFillEventsUntilShown) {
    controller.DeactivateUIElement("Bar");
    // A fill sent to a hidden bar is dropped, not kept for later: the ratio is still 0 after the
    // bar is shown and a frame has run. The same event sent while the bar is visible gives 0.5.
    Core::ProgressBarFillEvent::Send("Bar", 0.5f, 0);
    controller.ActivateUIElement("Bar");
    Frame();
    EXPECT_FLOAT_EQ(bar.GetRatio(0), 0.0f);
    Core::ProgressBarFillEvent::Send("Bar", 0.5f, 0);
    Frame();
    EXPECT_FLOAT_EQ(bar.GetRatio(0), 0.5f);
}

}  // namespace
}  // namespace ui_testing
