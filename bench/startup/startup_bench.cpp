// Start-up in the window: from the exec of a fresh process to the end of the first frame in which
// the player can tap (the level is up and waits for its first tap), on a first run with an empty
// data folder, beside the exec of the same program to the end of its first frame of an empty
// window, the floor that SDL, the GL context and the process itself set. The process runs what the
// game's windowed start runs, step for step; the two kinds take turns, a fresh process each time.
// Runs on SDL's offscreen driver unless SDL_VIDEODRIVER says otherwise. The window asks for no
// vsync, so the main loop spaces the frames to 60 a second as a display's vsync would: the
// offscreen driver's swap never waits, and the software renderer would otherwise be handed
// thousands of loading-screen frames to draw before the level's first.
//
//   bench_startup [--runs N]      (default 7; the goal: at most 1 s on two cores, taskset -c 0-1)

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/game_content.h"
#include "app/options.h"
#include "app/systems.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/device.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/main_loop.h"
#include "engine/platform/window.h"
#include "engine/render/render_system.h"
#include "game/gameplay/play_manager.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
constexpr double kGiveUpSeconds = 30.0;

int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool CanTap() {
    if (Core::PlayManager::IsNull()) return false;
    const Core::PlayManager& level = Core::PlayManager::Instance();
    return level.isStarted && level.state == Core::PlayManager::State::WaitToStart;
}

// The game's windowed start, frame by frame on the real clock, until the player can tap.
int ChildGame(int64_t execNs) {
    const fs::path data = fs::temp_directory_path() / ("pillowhop-bench-startup-" + std::to_string(::getpid()));
    fs::remove_all(data);
    const std::string dataArg = data.string();
    const char* argv[] = {"pillowhop", "--data-dir", dataArg.c_str()};
    auto parsed = app::ParseOptions(3, argv);
    const app::Options& options = std::get<app::Options>(parsed);
    double ms = -1.0;
    {
        int code = 0;
        std::unique_ptr<app::GameContent> content = app::GameContent::Open(options, code);
        if (!content) return 1;
        engine::platform::Window window({.width = options.width, .height = options.height, .vsync = false});
        engine::Engine engine({.seed = options.seed});
        app::AddGameSystems(engine, nullptr);
        engine.AddSystem(std::make_unique<engine::render::RenderSystem>());
        if (auto* audio = engine.GetSystem<engine::audio::AudioSystem>()) {
            std::string whyNot;
            if (auto device = engine::audio::OpenSdlAudioDevice(whyNot)) audio->SetDevice(std::move(device));
        }
        engine::platform::MainLoop loop(engine, window);
        if (!content->StartFirstScene(options)) return 1;
        const int64_t giveUp = NowNs() + static_cast<int64_t>(kGiveUpSeconds * 1e9);
        while (loop.RunFrame() && !content->Problem() && NowNs() < giveUp) {
            if (CanTap()) {
                ms = static_cast<double>(NowNs() - execNs) * 1e-6;
                break;
            }
        }
    }
    fs::remove_all(data);
    std::printf("%.3f\n", ms);
    return ms < 0 ? 1 : 0;
}

// An empty window's first frame.
int ChildBare(int64_t execNs) {
    engine::platform::Window window(
        {.width = app::kDefaultWindowWidth, .height = app::kDefaultWindowHeight, .vsync = false});
    engine::Engine engine;
    engine.AddSystem(std::make_unique<engine::render::RenderSystem>());
    engine.CreateScene("Empty");
    engine::platform::MainLoop loop(engine, window);
    loop.RunFrame();
    std::printf("%.3f\n", static_cast<double>(NowNs() - execNs) * 1e-6);
    return 0;
}

// One fresh process of `kind`; its figure in milliseconds, or a negative number when it failed.
double Run(const char* self, const char* kind) {
    int out[2];
    if (::pipe(out) != 0) return -1.0;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const std::string start = std::to_string(NowNs());
    const char* argv[] = {self, "--child", kind, start.c_str(), nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, self, &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    std::string text;
    char buffer[256];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
    ::close(out[0]);
    int status = 0;
    if (spawned != 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1.0;
    return std::atof(text.c_str());
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", /*overwrite=*/0);
    engine::log::SetPrinting(false);
    if (argc == 4 && std::string(argv[1]) == "--child") {
        const int64_t execNs = std::atoll(argv[3]);
        return std::string(argv[2]) == "game" ? ChildGame(execNs) : ChildBare(execNs);
    }
    int runs = 7;
    if (argc == 3 && std::string(argv[1]) == "--runs") runs = std::max(1, std::atoi(argv[2]));
    std::vector<double> game, bare;
    for (int i = 0; i < runs; ++i) {
        for (int turn = 0; turn < 2; ++turn) {
            const bool gameTurn = (turn == 0) == (i % 2 == 0);
            const double ms = Run(argv[0], gameTurn ? "game" : "bare");
            if (ms < 0) {
                std::fprintf(stderr, "bench_startup: a %s start failed\n", gameTurn ? "game" : "bare");
                return 1;
            }
            (gameTurn ? game : bare).push_back(ms);
        }
    }
    std::printf("exec to the first frame the player can tap (first run, %d starts): %.0f ms median, %.0f to %.0f\n",
                runs, Median(game), *std::min_element(game.begin(), game.end()),
                *std::max_element(game.begin(), game.end()));
    std::printf("exec to the first frame of an empty window (baseline):          %.0f ms median\n", Median(bare));
    std::printf("the game's start beyond the empty window's: %.0f ms (goal: the tappable frame within 1000 ms)\n",
                Median(game) - Median(bare));
    return 0;
}
