#pragma once
// A real window for tests: SDL's offscreen driver (EGL, no display needed) unless SDL_VIDEODRIVER
// is already set, e.g. to x11 under xvfb-run. Without a GL driver the test fails and says so;
// with PH_NO_GL=1 in the environment it is skipped instead.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input_system.h"
#include "engine/platform/main_loop.h"
#include "engine/platform/window.h"
#include "engine/render/render_system.h"

namespace window_test {

class WindowFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::log::SetPrinting(false);
        setenv("SDL_VIDEODRIVER", "offscreen", /*overwrite=*/0);
        try {
            window = std::make_unique<engine::platform::Window>(
                engine::platform::WindowConfig{.width = width, .height = height, .vsync = false});
            engine.CreateScene("Test");
            loop = std::make_unique<engine::platform::MainLoop>(engine, *window);
        } catch (const std::exception& e) {
            const char* noGl = std::getenv("PH_NO_GL");
            if (noGl && std::string(noGl) == "1") GTEST_SKIP() << "PH_NO_GL=1 and no GL context: " << e.what();
            FAIL() << "no OpenGL 3.3 context could be made (" << e.what()
                   << "). Install Mesa (libgl1-mesa-dri, libegl-mesa0) or set PH_NO_GL=1 to skip the window tests.";
        }
        render = engine.GetSystem<engine::render::RenderSystem>();
        input = engine.GetSystem<engine::input::InputSystem>();
    }
    void TearDown() override {
        loop.reset();
        engine::log::SetPrinting(true);
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) loop->RunFrame(1.0f / 60.0f);
    }

    int width = 320;
    int height = 240;
    std::unique_ptr<engine::platform::Window> window;
    engine::Engine engine;
    std::unique_ptr<engine::platform::MainLoop> loop;
    engine::render::RenderSystem* render = nullptr;
    engine::input::InputSystem* input = nullptr;
};

}  // namespace window_test
