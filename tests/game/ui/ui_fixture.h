#pragma once
// A headless engine with event-fed input on a 1080 x 1920 screen, the UI system, one scene, a log
// capture, builders for small screen trees, and a journal of the level events that buttons send.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/input/event_source.h"
#include "engine/input/input_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "game/events/game_events.h"
#include "game/ui/ui_controller.h"
#include "tests/support/canvas.h"

namespace ui_testing {

using engine::Object;
using engine::Vec2;
using engine::Vec3;

inline constexpr float kFrame = 1.0f / 60.0f;
inline constexpr Vec2 kScreen{1080.0f, 1920.0f};

using Journal = std::vector<std::string>;
using test_support::MakeRect;

// Writes every level event it hears, in order.
class LevelEventRecorder : public engine::Component {
public:
    explicit LevelEventRecorder(Journal& journal) : _journal(&journal) {}
    void Listen() {
        Core::LoadCurrentProgressionEvent::Subscribe({this, &LevelEventRecorder::OnLoad});
        Core::ProgressionEvent::Subscribe({this, &LevelEventRecorder::OnProgression});
    }

private:
    void OnLoad() { _journal->push_back("LoadCurrentProgression"); }
    void OnProgression() { _journal->push_back("Progression"); }
    Journal* _journal;
};

struct GameUiTest : ::testing::Test {
    engine::Engine engine;
    engine::input::EventInputSource* events = nullptr;
    engine::ui::UiSystem* ui = nullptr;
    engine::Scene* scene = nullptr;
    engine::log::Capture capture;
    Journal journal;

    GameUiTest() {
        engine::log::SetPrinting(false);
        auto source = std::make_unique<engine::input::EventInputSource>();
        events = source.get();
        engine.SetScreenSize(kScreen);
        engine.AddSystem(std::make_unique<engine::input::InputSystem>(std::move(source)));
        ui = &engine.AddSystem(std::make_unique<engine::ui::UiSystem>());
        scene = &engine.CreateScene("UI");
    }
    ~GameUiTest() override { engine::log::SetPrinting(true); }

    void Frame(int count = 1) { engine.Frames(count, kFrame); }

    void RecordLevelEvents() { engine.CreateObject("Recorder").AddComponent<LevelEventRecorder>(journal).Listen(); }

    // A finger down in one frame and up in the next, at the same point.
    void Tap(Vec2 at, int32_t finger = 0) {
        events->PushFingerDown(finger, at);
        Frame();
        events->PushFingerUp(finger, at);
        Frame();
    }

    // A canvas whose reference resolution is the screen, so canvas units are pixels.
    Object& MakeCanvas() { return test_support::MakeCanvas(engine, kScreen); }

    // A full-screen panel with a screen code under the canvas, visible or not.
    Core::UIScreen& MakeScreen(Object& canvas, const std::string& name, Core::ScreenCode code, bool visible) {
        Object& object = canvas.CreateChild(name);
        object.AddComponent<engine::ui::RectTransform>().SetStretched();
        auto& screen = object.AddComponent<Core::UIScreen>();
        screen.screenCode = code;
        object.SetActive(visible);
        return screen;
    }
};

}  // namespace ui_testing
