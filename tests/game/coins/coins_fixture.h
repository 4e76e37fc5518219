/*
 * Gives the coin tests a common base that keeps saved data, time and events under their control. A
 * test derived from CoinsTest builds its objects, sends events, moves time on with Frame or
 * Seconds, and then compares component state or the journal. googletest makes a new fixture for
 * each test, so a balance saved by one is not read by the next. The journal stays empty until
 * RecordEvents is called.
 */
#pragma once
// A headless engine with the UI system on a 1080 x 1920 screen, a fresh persistent data folder, a
// log capture, and a journal of the coin and level events sent.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/input/event_source.h"
#include "engine/input/input_system.h"
#include "engine/storage/persistent_path.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "game/events/game_events.h"
#include "game/ui/generic_text.h"
#include "tests/support/canvas.h"
#include "tests/support/temp_folder.h"

namespace coins_testing {

namespace fs = std::filesystem;
using engine::Object;
using engine::Vec2;
using engine::Vec3;

inline constexpr float kFrame = 1.0f / 60.0f;
inline constexpr Vec2 kScreen{1080.0f, 1920.0f};

using Journal = std::vector<std::string>;
using test_support::MakeRect;

struct CoinsTest : ::testing::Test {
    // Declared before the engine and so destroyed after it: the folder is still there while the
    // engine is torn down.
    const test_support::TempFolder data{"coins"};
    const fs::path& folder = data.path;
    engine::Engine engine;
    engine::Scene* scene = nullptr;
    engine::log::Capture capture;
    Journal journal;

    CoinsTest() {
        // Set before any system or object exists, so the first load or save already uses the
        // temporary folder.
        engine::storage::SetPersistentDataPath(folder);
        engine::log::SetPrinting(false);
        engine.SetScreenSize(kScreen);
        engine.AddSystem(
            std::make_unique<engine::input::InputSystem>(std::make_unique<engine::input::EventInputSource>()));
        engine.AddSystem(std::make_unique<engine::ui::UiSystem>());
        scene = &engine.CreateScene("UI");
    }
    ~CoinsTest() override { engine::log::SetPrinting(true); }

    void Frame(int count = 1) { engine.Frames(count, kFrame); }
    // Adding 0.5 before the cast rounds to the nearest frame. 2.9 s is 174 frames, but the float
    // quotient may fall just below that and would be cut to 173.
    void Seconds(float seconds) { Frame(static_cast<int>(seconds / kFrame + 0.5f)); }

    fs::path CoinFile() const { return folder / "Core.CoinSaveData.save"; }

    // Writes "Update 5", "AddToCounter 3", "Add 5 save", "Load", "Collect x,y,z" as events are sent.
    void RecordEvents() {
        // Entries are added in the order the handlers run, so comparing the whole journal also
        // checks the order of events. Events sent before this call are not in it.
        Core::UpdateCoinEvent::Subscribe(Core::TypedEventHandler<int32_t>::Callable(
            &journal, [this](int32_t n) { journal.push_back("Update " + std::to_string(n)); }));
        Core::AddCoinToTheCounterEvent::Subscribe(Core::EventHandler::Callable(
            &journal, [this](int32_t n) { journal.push_back("AddToCounter " + std::to_string(n)); }));
        Core::AddCoinEvent::Subscribe(Core::EventHandler::Callable(&journal, [this](int32_t n, bool save) {
            // The suffix appears only when the flag is true: 5 with false is written as "Add 5".
            journal.push_back("Add " + std::to_string(n) + (save ? " save" : ""));
        }));
        Core::LoadCurrentProgressionEvent::Subscribe(
            Core::TypedEventHandler<>::Callable(&journal, [this] { journal.push_back("Load"); }));
        Core::CoinCollectEvent::Subscribe(Core::EventHandler::Callable(&journal, [this](Vec3 p) {
            // The casts cut toward zero, so 1.9 is written as 1 and -0.5 as 0.
            journal.push_back("Collect " + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)) + "," +
                              std::to_string(int(p.z)));
        }));
    }

    Object& MakeCanvas() { return test_support::MakeCanvas(engine, kScreen); }

    // A label: a GenericText over a plain text widget.
    static Core::GenericText& MakeLabel(Object& parent, const std::string& name) {
        Object& object = MakeRect(parent, name, Vec2(0.5f), Vec2(0.0f), Vec2(200.0f, 80.0f)).Owner();
        auto& text = object.AddComponent<Core::GenericText>();
        // The label shows its text through this widget, so it is connected before a counter can
        // write to the label.
        text.orvoText = &object.AddComponent<engine::ui::Text>();
        return text;
    }
};

}  // namespace coins_testing
