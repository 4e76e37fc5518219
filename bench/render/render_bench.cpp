// Frames per second of the OpenGL renderer in a 1280x720 window: ~50 lit primitives beside a frame
// that only clears the screen, in the same run; and the CPU time of gathering a frame before any
// drawing. Runs on SDL's offscreen driver unless SDL_VIDEODRIVER says otherwise (x11 under
// xvfb-run). Each frame ends with glFinish, so the time is the GPU's (Mesa's software renderer's)
// too, not only the submission.

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <memory>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/input/input_system.h"
#include "engine/platform/main_loop.h"
#include "engine/platform/window.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_system.h"
#include "engine/render/renderer.h"

using namespace engine;

namespace {

struct Stage {
    std::unique_ptr<platform::Window> window;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<platform::MainLoop> loop;
    render::RenderSystem* render = nullptr;

    explicit Stage(bool withScene) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        log::SetPrinting(false);
        window = std::make_unique<platform::Window>(
            platform::WindowConfig{.width = 1280, .height = 720, .vsync = false, .imgui = false});
        engine = std::make_unique<Engine>();
        engine->CreateScene("Bench");
        loop = std::make_unique<platform::MainLoop>(*engine, *window);
        render = engine->GetSystem<render::RenderSystem>();
        if (withScene) BuildScene();
        for (int i = 0; i < 5; ++i) Frame();  // first frames compile shaders and upload meshes
    }
    ~Stage() {
        loop.reset();
        engine.reset();
    }

    void BuildScene() {
        Object& eye = engine->CreateObject("Camera");
        eye.SetPosition({0, 6, -16});
        eye.SetEulerAngles({18, 0, 0});
        eye.AddComponent<render::Camera>();
        engine->CreateObject("Sun").AddComponent<render::DirectionalLight>().Owner().SetEulerAngles({50, -30, 0});
        render::RenderSettings::Current().fog = true;
        render::RenderSettings::Current().fogDensity = 0.02f;
        Object& ground = engine->CreateObject("Ground");
        ground.SetLocalScale({60, 0.2f, 60});
        ground.AddComponent<render::MeshRenderer>().GetMaterial().SetColor({0.5f, 0.55f, 0.5f, 1});
        const render::PrimitiveType kinds[] = {render::PrimitiveType::Cube, render::PrimitiveType::Sphere,
                                               render::PrimitiveType::Capsule, render::PrimitiveType::Cylinder};
        for (int i = 0; i < 49; ++i) {
            Object& o = engine->CreateObject("Prim");
            o.SetPosition({static_cast<float>(i % 7 - 3) * 2.5f, 1.0f, static_cast<float>(i / 7) * 2.5f});
            o.SetEulerAngles({0, static_cast<float>(i * 17), 0});
            auto& r = o.AddComponent<render::MeshRenderer>();
            r.primitive = kinds[i % 4];
            r.GetMaterial().SetColor(
                {0.3f + 0.1f * static_cast<float>(i % 7), 0.4f, 0.9f - 0.1f * static_cast<float>(i % 7), 1});
        }
    }

    void Frame() {
        loop->RunFrame(1.0f / 60.0f);
        glFinish();
    }
};

void RunFrames(benchmark::State& state, bool withScene) {
    std::unique_ptr<Stage> stage;
    try {
        stage = std::make_unique<Stage>(withScene);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    for (auto _ : state) stage->Frame();
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["items"] = static_cast<double>(stage->render->BuildFrame().opaque.size());
}

// The baseline: clear, present, nothing drawn.
void BM_FrameClearOnly(benchmark::State& state) { RunFrames(state, false); }
// Sky, fog, one light, a ground slab and 49 cubes, spheres, capsules and cylinders.
void BM_Frame50LitPrimitives(benchmark::State& state) { RunFrames(state, true); }

// CPU work of a frame before the first GL call: main camera, light, the renderers sorted.
void BM_GatherFrame50Primitives(benchmark::State& state) {
    std::unique_ptr<Stage> stage;
    try {
        stage = std::make_unique<Stage>(true);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(&stage->render->BuildFrame());
}

BENCHMARK(BM_FrameClearOnly)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Frame50LitPrimitives)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GatherFrame50Primitives)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
