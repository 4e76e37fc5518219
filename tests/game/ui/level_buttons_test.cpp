/*
 * Checks that the level buttons turn a tap into the right level events, in the right number and
 * order. The fixture starts a journal of those events and places an image with a button component
 * in the middle of the canvas; tests queue pointer events, run frames and compare the journal. A
 * press has to begin on the button and the event goes out with the release. The last test builds
 * the same kind of button from scene text, with its operations wired by name.
 */
#include <gtest/gtest.h>

#include "engine/content/content_source.h"
#include "engine/content/registry.h"
#include "engine/content/resources.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "game/registration.h"
#include "game/ui/level_buttons.h"
#include "tests/game/ui/ui_fixture.h"

namespace ui_testing {
namespace {

struct ButtonTest : GameUiTest {
    Object& canvas = MakeCanvas();

    ButtonTest() { RecordLevelEvents(); }

    // A 300 x 120 button at the screen's centre, drawn by an image that takes the pointer.
    template <class B>
    B& MakeButton(const std::string& name = "Button") {
        // The image matters as much as the button: it is the graphic that pointer events hit.
        Object& object = MakeRect(canvas, name, Vec2(0.5f), Vec2(0.0f), Vec2(300.0f, 120.0f)).Owner();
        object.AddComponent<engine::ui::Image>();
        return object.AddComponent<B>();
    }
};

// The middle of a 1080 x 1920 screen. A 300 x 120 button there spans x 390 to 690 and y 900 to
// 1020.
constexpr Vec2 kCentre{540.0f, 960.0f};

TEST_F(ButtonTest, APressThatBeginsOverTheButtonClicksItAndRetrySendsTheLoadOnce) {
    MakeButton<Core::RetryLevelButton>();
    Frame();
    events->PushFingerDown(0, kCentre);
    Frame();
    EXPECT_TRUE(ui->IsPointerConsumed(0));
    EXPECT_TRUE(journal.empty());  // the click comes with the release
    // Released at x = 640, still inside the right edge at 690, so a finger that slides within the
    // button clicks it.
    events->PushFingerUp(0, kCentre + Vec2(100.0f, 0.0f));
    Frame();
    EXPECT_EQ(journal, (Journal{"LoadCurrentProgression"}));
    Frame(3);
    EXPECT_EQ(journal.size(), 1u);
}

TEST_F(ButtonTest, TheClickReachesAButtonWhoseLabelChildTookThePress) {
    auto& button = MakeButton<Core::NextLevelButton>();
    // The label lies on top at the centre and has an image of its own, so it receives the press.
    // The click must travel up to the parent that carries the button.
    MakeRect(button.Owner(), "Label", Vec2(0.5f), Vec2(0.0f), Vec2(200.0f, 80.0f))
        .Owner()
        .AddComponent<engine::ui::Image>();
    Frame();
    Tap(kCentre);
    EXPECT_EQ(journal, (Journal{"LoadCurrentProgression"}));
}

TEST_F(ButtonTest, PressesOutsideTheButtonOrOnADisabledOneSendNothing) {
    auto& button = MakeButton<Core::RetryLevelButton>();
    Frame();
    Tap(Vec2(100.0f, 100.0f));
    // A press that begins elsewhere and ends over the button is no click either.
    events->PushFingerDown(0, Vec2(100.0f, 100.0f));
    Frame();
    events->PushFingerUp(0, kCentre);
    Frame();
    // Disabling comes after the two misses, so those are tested on a button that would have
    // reacted.
    button.SetEnabled(false);
    Tap(kCentre);
    EXPECT_TRUE(journal.empty());
}

TEST_F(ButtonTest, EachTapOnANextButtonSendsAgain) {
    MakeButton<Core::NextLevelButton>();
    Frame();
    Tap(kCentre);
    Tap(kCentre);
    EXPECT_EQ(journal, (Journal{"LoadCurrentProgression", "LoadCurrentProgression"}));
}

TEST_F(ButtonTest, TheProgressionButtonSendsTheLoadThenTheProgression) {
    MakeButton<Core::SendProgressionNextLevelButton>();
    Frame();
    Tap(kCentre);
    // The journal keeps the order of sending, so swapping the two events would fail here.
    EXPECT_EQ(journal, (Journal{"LoadCurrentProgression", "Progression"}));
}

// LevelButton's operations as content wires them to an engine button's click.
TEST_F(ButtonTest, ContentWiresLevelButtonOperationsToAButtonClick) {
    // These are locals because this test alone needs content. The source uses the resources and
    // the registry, so they are created first.
    engine::content::Registry registry;
    game::RegisterGameTypes(registry);
    engine::content::Resources resources(PH_SOURCE_DIR "/content", registry);
    engine::content::ContentSource source(PH_SOURCE_DIR "/content", registry, resources,
                                          engine::content::ContentSource::BuildList::Ignored);
    // The new object has a size but no position, and the tap at the centre is expected to hit it.
    // Its click list names two methods of the LevelButton on the same object; both send the
    // current-progression load, hence the two equal entries below.
    source.AddSceneText("Buttons", R"({"objects": [
      {"name": "Canvas", "components": [{"type": "Engine.Canvas", "fields": {"referenceResolution": [1080, 1920]}}],
       "children": [
        {"name": "Again", "components": [
          {"type": "Engine.RectTransform", "fields": {"sizeDelta": [300, 120]}},
          {"type": "Engine.Image"},
          {"type": "Core.LevelButton"},
          {"type": "Engine.Button", "fields": {"onClick": [
            {"target": "Canvas/Again", "method": "SendRestartLevelEvent"},
            {"target": "Canvas/Again", "method": "SendLoadNextLevelEvent"}
          ]}}
        ]}
      ]}
    ]})");
    engine.SetSceneSource(&source);
    engine.RequestLoadScene("Buttons");
    Frame();
    Tap(kCentre);
    EXPECT_EQ(journal, (Journal{"LoadCurrentProgression", "LoadCurrentProgression"}));
    EXPECT_EQ(capture.Count(engine::log::Level::Error), 0);
}

}  // namespace
}  // namespace ui_testing
