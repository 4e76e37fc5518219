// Frame times (mean, median, 99th percentile) of the real test level in a portrait window with the
// OpenGL renderer (Mesa's software renderer where there is no GPU), beside a frame that only clears
// the screen, in the same run; the process's peak resident memory once the level has played; and
// the CPU time per frame the game and engine spend before drawing, from headless frames of the same
// level and taps. Runs on SDL's offscreen driver unless SDL_VIDEODRIVER says otherwise
// (x11 under xvfb-run). Each window frame ends with glFinish, so the software renderer's work is
// counted, not only the submission.
//
// The level is played from its tap script for ten seconds of game time (launch, ring, pillow,
// helix, glass wall), so the figures are those of a level in play, not of a still picture.
//
// The cases take turns in chunks: the ten seconds are cut into a few stretches, and each round
// times one stretch of every case (in an order that turns from round to round), playing the frames
// before it untimed. A machine that grows busier or quieter during the run then weighs on every
// case alike instead of on whichever ran last.
//
//   bench_window [--size WIDTHxHEIGHT] [--frames N] [--render-scale S]   (default 720x1280, 600 frames,
//                                                                         the renderer's default scale)
//
// The goals: at 720x1280 on two cores (taskset -c 0-1) a median frame of at most 16.7 ms and a
// 99th percentile of at most 25 ms, and at most 128 MB resident; at 1080x1920 on all cores 60 fps.

#include <epoxy/gl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/systems.h"
#include "engine/content/content_source.h"
#include "engine/content/registry.h"
#include "engine/content/resources.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/input/input_system.h"
#include "engine/input/script_source.h"
#include "engine/input/tap_script.h"
#include "engine/platform/main_loop.h"
#include "engine/platform/window.h"
#include "engine/render/render_system.h"
#include "engine/render/renderer.h"
#include "engine/storage/persistent_path.h"
#include "game/feel/game_juice.h"
#include "game/feel/game_sounds.h"
#include "game/gameplay/play_manager.h"
#include "game/gameplay/player.h"
#include "game/registration.h"
#include "game/startup/game_manager.h"

namespace fs = std::filesystem;

namespace {

const fs::path kContent = fs::path(PH_SOURCE_DIR) / "content";
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kWarmUpFrames = 5;  // shaders compile and meshes upload in the first frames

struct Options {
    int width = 720;
    int height = 1280;
    int frames = 600;  // ten seconds of game time
    int chunks = 4;    // rounds of turns
    float renderScale = engine::render::RenderSystem::kDefaultRenderScale;
};
Options options;

using Clock = std::chrono::steady_clock;

struct Timing {
    double meanMs = 0.0;
    double medianMs = 0.0;
    double p99Ms = 0.0;
    double cpuMs = 0.0;  // the process's CPU time per frame over all its threads (the renderer's too)
};

// Less disturbed than the wall clock by other programs on the same cores.
double ProcessCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

Timing Summarise(std::vector<double> ms) {
    Timing t;
    for (double m : ms) t.meanMs += m;
    t.meanMs /= static_cast<double>(ms.size());
    std::sort(ms.begin(), ms.end());
    t.medianMs = ms[ms.size() / 2];
    t.p99Ms = ms[std::min(ms.size() - 1, (ms.size() * 99 + 99) / 100 - 1)];
    return t;
}

// The process's peak resident set so far (VmHWM), in MB; 0 where /proc has no answer.
double PeakRssMb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0.0;
}

// "720x1280" into width and height; false when it is not two positive numbers.
bool ParseSize(const std::string& text, int& width, int& height) {
    const size_t x = text.find('x');
    if (x == std::string::npos) return false;
    try {
        size_t used = 0;
        width = std::stoi(text.substr(0, x), &used);
        if (used != x) return false;
        height = std::stoi(text.substr(x + 1), &used);
        if (used != text.size() - x - 1) return false;
    } catch (const std::exception&) {
        return false;
    }
    return width > 0 && height > 0;
}

// False (with the reason printed) for a flag it does not know or a value it cannot read.
bool ParseOptions(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        if (flag == "--help") {
            std::printf("bench_window [--size WIDTHxHEIGHT] [--frames N] [--render-scale S] [--chunks N]\n");
            std::exit(0);
        }
        if (i + 1 >= argc) {
            std::fprintf(stderr, "bench_window: %s needs a value (see --help)\n", flag.c_str());
            return false;
        }
        const std::string value = argv[++i];
        if (flag == "--size") {
            if (!ParseSize(value, options.width, options.height)) {
                std::fprintf(stderr, "bench_window: --size %s is not WIDTHxHEIGHT, e.g. 720x1280\n", value.c_str());
                return false;
            }
        } else if (flag == "--frames") {
            try {
                options.frames = std::stoi(value);
            } catch (const std::exception&) {
                options.frames = 0;
            }
            if (options.frames < 1) {
                std::fprintf(stderr, "bench_window: --frames %s is not a positive number\n", value.c_str());
                return false;
            }
        } else if (flag == "--chunks") {
            try {
                options.chunks = std::stoi(value);
            } catch (const std::exception&) {
                options.chunks = 0;
            }
            if (options.chunks < 1) {
                std::fprintf(stderr, "bench_window: --chunks %s is not a positive number\n", value.c_str());
                return false;
            }
        } else if (flag == "--render-scale") {
            try {
                options.renderScale = std::stof(value);
            } catch (const std::exception&) {
                options.renderScale = 0.0f;
            }
            if (!(options.renderScale >= engine::render::RenderSystem::kMinRenderScale &&
                  options.renderScale <= 1.0f)) {
                std::fprintf(stderr, "bench_window: --render-scale %s is not a fraction from 0.25 to 1\n",
                             value.c_str());
                return false;
            }
        } else {
            std::fprintf(stderr, "bench_window: unknown option %s (see --help)\n", flag.c_str());
            return false;
        }
    }
    return true;
}

// The game's content, resources and a fresh data folder, for one engine at a time.
class GameContent {
public:
    GameContent() : _resources(kContent, Registered()), _source(kContent, _registry, _resources) {
        _data = fs::temp_directory_path() / ("pillowhop-bench-window-" + std::to_string(::getpid()));
        fs::remove_all(_data);
        engine::storage::SetPersistentDataPath(_data);
        engine::content::Resources::SetCurrent(&_resources);
    }
    ~GameContent() {
        engine::content::Resources::SetCurrent(nullptr);
        fs::remove_all(_data);
    }
    // A first run: the first scene of the build, which brings up the test level.
    void Start(engine::Engine& engine) {
        fs::remove_all(_data);
        // The taps are timed from the level's start.
        Core::GameManager::OpenLoadingScreenOverride = false;
        engine.SetSceneSource(&_source);
        engine.RequestLoadScene(_source.BuildScenes().front());
    }
    static inline const fs::path kScript = kContent / "scripts" / "TestLevel.taps";
    static std::unique_ptr<engine::input::InputSource> Taps() {
        return std::make_unique<engine::input::ScriptInputSource>(engine::input::LoadTapScript(kScript));
    }
    // What the run played, so a figure is never printed for a level that did not come up.
    static std::string Played() {
        if (Core::PlayManager::IsNull()) return "no level";
        const Core::PlayManager& level = Core::PlayManager::Instance();
        const Core::Player* figure = level.player.Get();
        return fmt::format("{} in state {}, figure at x {:.1f}", level.Owner().GetScene()->Name(),
                           static_cast<int>(level.state), figure ? figure->Owner().Position().x : 0.0f);
    }

private:
    engine::content::Registry& Registered() {
        game::RegisterGameTypes(_registry);
        return _registry;
    }
    engine::content::Registry _registry;
    engine::content::Resources _resources;
    engine::content::ContentSource _source;
    fs::path _data;
};

// The level's drawn meshes by name: how many renderers draw each and their triangles, most first.
struct MeshCensus {
    struct Entry {
        std::string name;
        int renderers = 0;
        size_t triangles = 0;
    };
    std::vector<Entry> entries;
    size_t triangles = 0;
    int renderers = 0;
};
MeshCensus census;

void TakeCensus() {
    census = {};
    for (engine::render::Renderer* renderer : engine::render::Renderer::AllEnabled()) {
        const engine::render::Renderer::Geometry geometry = renderer->DrawGeometry();
        if (!geometry.data || geometry.data->indices.empty()) continue;
        std::string name = "mesh";
        if (auto* mesh = dynamic_cast<engine::render::MeshRenderer*>(renderer)) {
            name = mesh->GetMesh()->Name();
        } else if (auto* skinned = dynamic_cast<engine::render::SkinnedMeshRenderer*>(renderer)) {
            name = skinned->GetMesh()->Name();
        }
        const size_t triangles = geometry.data->indices.size() / 3;
        auto it = std::find_if(census.entries.begin(), census.entries.end(),
                               [&](const MeshCensus::Entry& e) { return e.name == name; });
        if (it == census.entries.end()) it = census.entries.insert(census.entries.end(), {name, 0, 0});
        ++it->renderers;
        it->triangles += triangles;
        ++census.renderers;
        census.triangles += triangles;
    }
    std::sort(census.entries.begin(), census.entries.end(),
              [](const MeshCensus::Entry& a, const MeshCensus::Entry& b) { return a.triangles > b.triangles; });
}

// Turns the sounds and the juice off as soon as the core brings them up (outside the timed part).
void SilenceFeel(engine::Engine& engine) {
    for (Core::GameSounds* sounds : engine.FindComponents<Core::GameSounds>())
        if (sounds->Enabled()) sounds->SetEnabled(false);
    for (Core::GameJuice* juice : engine.FindComponents<Core::GameJuice>())
        if (juice->Enabled()) juice->SetEnabled(false);
}

// Frame times of one stretch of a case, and the CPU time over it.
struct Stretch {
    std::vector<double> ms;
    double cpuMs = 0.0;
};

// Window frames: the test level played (with or without the sounds and juice) with its scene drawn
// at `scale`, or (level false) an empty scene that only clears; frames [first, first + count) after
// the warm-up are timed, those before them played untimed.
Stretch WindowFrames(GameContent& content, bool level, std::string* renderer, std::string& played, bool feel,
                     float scale, int first, int count) {
    engine::platform::Window window(
        {.width = options.width, .height = options.height, .resizable = false, .vsync = false});
    std::vector<double> ms;
    double cpuMs = 0.0;
    {
        engine::Engine engine({.seed = 7});
        if (level) {
            app::AddGameSystems(engine, nullptr);
            engine.AddSystem(std::make_unique<engine::render::RenderSystem>()).SetRenderScale(scale);
        } else {
            engine.CreateScene("Empty");
        }
        engine::platform::MainLoop loop(engine, window);
        if (renderer) *renderer = engine.GetSystem<engine::render::RenderSystem>()->Backend().Description();
        if (level) content.Start(engine);
        const engine::input::TapScript script = engine::input::LoadTapScript(GameContent::kScript);
        const engine::Vec2 screen = engine.ScreenSize();
        size_t next = 0;
        double cpuStart = 0.0;
        for (int i = 0; i < kWarmUpFrames + first + count; ++i) {
            const bool timed = i >= kWarmUpFrames + first;
            if (i == kWarmUpFrames + first) cpuStart = ProcessCpuMs();
            // The script's taps arrive as the window's own touch events, down in the frame of
            // their time and up in the next.
            while (level && next < script.actions.size() && script.actions[next].time <= (i + 1) * kFrame + 1e-6) {
                const engine::Vec2 at = script.actions[next++].from.Resolve(screen);
                loop.Events().PushFingerDown(0, at);
                loop.Events().PushFingerUp(0, at);
            }
            if (!feel) SilenceFeel(engine);
            const auto start = Clock::now();
            loop.RunFrame(kFrame);
            glFinish();
            if (timed) ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
        cpuMs = ProcessCpuMs() - cpuStart;
        if (level) played = GameContent::Played();
        if (level && renderer) TakeCensus();
    }
    return {std::move(ms), cpuMs};
}

// A case's stretches put together.
struct Case {
    Stretch all;
    void Add(Stretch s) {
        all.ms.insert(all.ms.end(), s.ms.begin(), s.ms.end());
        all.cpuMs += s.cpuMs;
    }
    Timing Summary() const {
        Timing t = Summarise(all.ms);
        t.cpuMs = all.cpuMs / static_cast<double>(all.ms.size());
        return t;
    }
};

// The same level and taps with the null renderer: everything the game and engine do in a frame
// except drawing.
Timing HeadlessFrames(GameContent& content, std::string& played) {
    std::vector<double> ms;
    engine::Engine engine({.seed = 7});
    app::AddGameSystems(engine, GameContent::Taps());
    engine.AddSystem(std::make_unique<engine::render::RenderSystem>());
    content.Start(engine);
    double cpuStart = 0.0;
    for (int i = 0; i < kWarmUpFrames + options.frames; ++i) {
        if (i == kWarmUpFrames) cpuStart = ProcessCpuMs();
        const auto start = Clock::now();
        engine.Frame(kFrame);
        if (i >= kWarmUpFrames) ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    const double cpuMs = (ProcessCpuMs() - cpuStart) / options.frames;
    played = GameContent::Played();
    Timing t = Summarise(ms);
    t.cpuMs = cpuMs;
    return t;
}

// The scale the level is also played at, beside the one asked for.
float OtherScale() { return options.renderScale < 1.0f ? 1.0f : 0.75f; }

void Print(const char* what, const Timing& t) {
    std::printf("  %-46s %7.3f ms mean, %7.3f median, %7.3f p99  (%5.1f fps), %7.3f ms CPU\n", what, t.meanMs,
                t.medianMs, t.p99Ms, 1000.0 / t.meanMs, t.cpuMs);
}

}  // namespace

int main(int argc, char** argv) {
    if (!ParseOptions(argc, argv)) return 2;
    setenv("SDL_VIDEODRIVER", "offscreen", /*overwrite=*/0);
    engine::log::SetPrinting(false);
    GameContent content;
    std::string renderer;
    Timing clear, level, plain, other;
    std::string nothing, windowPlayed, headlessPlayed;
    double peakMb = 0.0;
    try {
        // The whole level once, untimed, first, so the peak memory read after it is the level's own.
        WindowFrames(content, true, &renderer, windowPlayed, true, options.renderScale, options.frames, 0);
        peakMb = PeakRssMb();
        Case cases[4];
        const int chunks = std::min(options.chunks, options.frames);
        for (int round = 0; round < chunks; ++round) {
            const int first = options.frames * round / chunks;
            const int count = options.frames * (round + 1) / chunks - first;
            for (int turn = 0; turn < 4; ++turn) {
                const int which = (turn + round) % 4;
                std::string played;
                if (which == 0)
                    cases[0].Add(
                        WindowFrames(content, true, nullptr, windowPlayed, true, options.renderScale, first, count));
                if (which == 1)
                    cases[1].Add(
                        WindowFrames(content, false, nullptr, nothing, true, options.renderScale, first, count));
                if (which == 2)
                    cases[2].Add(
                        WindowFrames(content, true, nullptr, played, false, options.renderScale, first, count));
                if (which == 3)
                    cases[3].Add(WindowFrames(content, true, nullptr, played, true, OtherScale(), first, count));
            }
        }
        level = cases[0].Summary();
        clear = cases[1].Summary();
        plain = cases[2].Summary();
        other = cases[3].Summary();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_window: no window with OpenGL 3.3: %s\n", e.what());
        return 1;
    }
    const Timing cpu = HeadlessFrames(content, headlessPlayed);
    std::printf(
        "Test level, %d frames of 1/60 s after %d warm-up frames, the cases taking turns in %d chunks, %dx%d, %s "
        "(video driver %s)\n",
        options.frames, kWarmUpFrames, std::min(options.chunks, options.frames), options.width, options.height,
        renderer.c_str(), std::getenv("SDL_VIDEODRIVER") ? std::getenv("SDL_VIDEODRIVER") : "default");
    Print("window frame, clear only (baseline)", clear);
    char scaleLine[64];
    std::snprintf(scaleLine, sizeof scaleLine, "window frame, the test level, render scale %.2f", options.renderScale);
    Print(scaleLine, level);
    Print("the same without sounds and juice", plain);
    char otherLine[64];
    std::snprintf(otherLine, sizeof otherLine, "the same at render scale %.2f", OtherScale());
    Print(otherLine, other);
    Print("headless frame of the same level (no drawing)", cpu);
    std::printf("  at the end of the run: window %s; headless %s\n", windowPlayed.c_str(), headlessPlayed.c_str());
    std::printf("  the level's frame takes %.1fx the clear-only frame; its CPU work before drawing is %.1f%% of it\n",
                level.meanMs / clear.meanMs, 100.0 * cpu.meanMs / level.meanMs);
    std::printf("  render scale %.2f takes %.2fx the frame at render scale %.2f (median)\n", options.renderScale,
                level.medianMs / other.medianMs, OtherScale());
    std::printf("  the level at the end of the run: %d mesh renderers, %zu triangles (before culling):",
                census.renderers, census.triangles);
    for (const MeshCensus::Entry& e : census.entries)
        std::printf(" %s %d x, %zu;", e.name.c_str(), e.renderers, e.triangles);
    std::printf("\n");
    std::printf("  peak resident memory after the level in the window: %.1f MB (goal at 720x1280: at most 128)\n",
                peakMb);
    std::printf(
        "  goals: at 720x1280 on two cores median at most 16.7 ms and p99 at most 25 ms; 60 fps at 1080x1920\n");
    std::printf("  sounds and juice cost %+.2f ms a frame (%.2fx the frame without them)\n",
                level.meanMs - plain.meanMs, level.meanMs / plain.meanMs);
    return 0;
}
