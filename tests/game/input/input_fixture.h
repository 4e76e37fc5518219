#pragma once
// A headless engine with event-fed input on a 1080 x 1920 screen, the UI system, the main camera
// at the origin looking along +z (60 degrees), the input manager, and a journal of what the
// manager raised.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/input/event_source.h"
#include "engine/input/input_system.h"
#include "engine/render/camera.h"
#include "engine/ui/ui_system.h"
#include "game/input/input_manager.h"

namespace input_test {

using engine::Vec2;
using engine::Vec3;
using Journal = std::vector<std::string>;

inline constexpr float kFrame = 1.0f / 60.0f;
inline constexpr Vec2 kScreen{1080.0f, 1920.0f};
inline constexpr Vec2 kCentre{540.0f, 960.0f};

// Metres on a plane `distance` in front of a 60-degree camera per pixel of this screen.
inline float MetresPerPixel(float distance) { return 2.0f * distance * std::tan(glm::radians(30.0f)) / kScreen.y; }

struct InputTest : ::testing::Test {
    InputTest() {
        engine::log::SetPrinting(false);
        auto source = std::make_unique<engine::input::EventInputSource>();
        events = source.get();
        engine.SetScreenSize(kScreen);
        engine.AddSystem(std::make_unique<engine::input::InputSystem>(std::move(source)));
        ui = &engine.AddSystem(std::make_unique<engine::ui::UiSystem>());
        scene = &engine.CreateScene("Main");
        engine::Object& view = scene->CreateObject("Main Camera");
        view.SetTag(engine::render::kMainCameraTag);
        camera = &view.AddComponent<engine::render::Camera>();
        manager = &Core::InputManager::Instance();
        Listen(*manager);
    }
    ~InputTest() override { engine::log::SetPrinting(true); }

    // Journals every tap, hold and up of `target`, with the movement it reads at that moment.
    void Listen(Core::InputManager& target) {
        Core::InputManager* m = &target;
        target.OnTap.Add(Core::EventHandler::Callable(&journal, [this] { journal.push_back("tap"); }));
        target.OnHold.Add(Core::EventHandler::Callable(&events, [this, m] {
            journal.push_back("hold " + Show(m->TouchTouchDeltaMovement()) + " total " +
                              Show(m->TotalTouchTouchMovement()));
        }));
        target.OnUp.Add(Core::EventHandler::Callable(
            &ui, [this, m] { journal.push_back("up total " + Show(m->TotalTouchTouchMovement())); }));
    }

    // Millimetres, with -0 shown as 0.
    static std::string Show(Vec3 v) {
        auto mm = [](float f) { return static_cast<int>(std::lround(f * 1000.0f)); };
        return fmt::format("{},{}", mm(v.x), mm(v.y));
    }

    Journal Frame() {
        journal.clear();
        engine.Frame(kFrame);
        return journal;
    }

    engine::Engine engine;
    engine::input::EventInputSource* events = nullptr;
    engine::ui::UiSystem* ui = nullptr;
    engine::Scene* scene = nullptr;
    engine::render::Camera* camera = nullptr;
    Core::InputManager* manager = nullptr;
    Journal journal;
};

}  // namespace input_test
