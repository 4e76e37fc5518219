/*
 * Gives each test a fresh engine with one open scene, which the test fills with objects and then
 * runs or inspects.
 */
#pragma once
// A headless engine with input (screen 1080x1920) and the null renderer, and helpers to build a
// small scene in code.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/input/input_system.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"

namespace render_test {

class HeadlessRender : public ::testing::Test {
protected:
    // Log printing is a global switch, so the destructor turns it back on for the tests that
    // follow.
    HeadlessRender() {
        engine::log::SetPrinting(false);
        input = &engine.AddSystem(std::make_unique<engine::input::InputSystem>());
        render = &engine.AddSystem(std::make_unique<engine::render::RenderSystem>());
        engine.CreateScene("Test");
    }
    ~HeadlessRender() override { engine::log::SetPrinting(true); }

    // Only the tag and the pose are set here; callers change the camera's other fields through the
    // returned reference.
    engine::render::Camera& AddCamera(engine::Vec3 position, engine::Vec3 euler = {}, std::string tag = "Untagged") {
        engine::Object& o = engine.CreateObject("Camera");
        o.SetTag(std::move(tag));
        o.SetPosition(position);
        o.SetEulerAngles(euler);
        return o.AddComponent<engine::render::Camera>();
    }

    // The engine owns both systems; the two pointers only borrow them and are valid as long as it
    // lives.
    engine::Engine engine;
    engine::input::InputSystem* input = nullptr;
    engine::render::RenderSystem* render = nullptr;
};

}  // namespace render_test
