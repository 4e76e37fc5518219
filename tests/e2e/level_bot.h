#pragma once
// The level bot: plays a level of the real content headless, many times in one process, from
// tap times it chooses, started the way `--scene <level>` starts it. It searches tap times until
// the figure reaches the finish alive, and measures how forgiving a winning script is (its taps
// moved at random) and how often steady rhythms win. The content is loaded once; every run gets
// a fresh engine and a fresh data folder.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <unistd.h>

#include "app/systems.h"
#include "engine/content/content_source.h"
#include "engine/content/registry.h"
#include "engine/content/resources.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/input/script_source.h"
#include "engine/input/tap_script.h"
#include "engine/physics/rigidbody.h"
#include "engine/platform/persistent_path.h"
#include "game/gameplay/level_bounds.h"
#include "game/gameplay/level_finish.h"
#include "game/gameplay/play_manager.h"
#include "game/gameplay/player.h"
#include "game/registration.h"
#include "game/startup/game_start_initializer_in_editor.h"

namespace e2e {

struct BotRun {
    bool won = false;
    bool died = false;
    double endTime = 0.0;        // seconds of the run when it was won or lost (the time limit if neither)
    float furthest = 0.0f;       // the figure's furthest x
    float progress = 0.0f;       // furthest x as a share of the way from the start to the finish
    bool usedApparatus = false;  // caught a ring or a helix, or handed over to a pillow's figure
    bool leftBounds = false;     // ended outside the level's bounds
};

class LevelBot {
public:
    static constexpr double kFrame = 1.0 / 60.0;
    static constexpr double kTimeLimit = 45.0;

    explicit LevelBot(std::filesystem::path content = DefaultContent())
        : _content(std::move(content)),
          _data(std::filesystem::temp_directory_path() / ("pillowhop-bot-" + std::to_string(::getpid()))),
          _registry(Registered()),
          _resources(_content, *_registry),
          _source(_content, *_registry, _resources) {}
    ~LevelBot() { std::filesystem::remove_all(_data); }
    LevelBot(const LevelBot&) = delete;
    LevelBot& operator=(const LevelBot&) = delete;

    static std::filesystem::path DefaultContent() { return std::filesystem::path(PH_SOURCE_DIR) / "content"; }

    int Runs() const { return _runs; }

    // One run from `taps` (seconds, ascending), taps at the screen's centre.
    BotRun Play(const std::string& level, uint64_t seed, const std::vector<double>& taps) {
        ++_runs;
        BotRun out;
        std::filesystem::remove_all(_data);
        engine::platform::SetPersistentDataPath(_data);
        Core::GameStartInitializerInEditor::Reset();
        engine::content::Resources::SetCurrent(&_resources);
        {
            auto engine = std::make_unique<engine::Engine>(engine::EngineConfig{.seed = seed});
            engine->SetSceneSource(&_source);
            app::AddGameSystems(*engine, std::make_unique<engine::input::ScriptInputSource>(Script(taps)));
            Core::GameStartInitializerInEditor::StartFromScene(level);
            Core::Player* first = nullptr;
            float startX = 0.0f, finishX = 1.0f;
            bool seenFinish = false;
            for (int frame = 0; frame * kFrame < kTimeLimit; ++frame) {
                engine->Frame(static_cast<float>(kFrame));
                if (Core::PlayManager::IsNull()) continue;
                Core::PlayManager& manager = Core::PlayManager::Instance();
                if (manager.Owner().GetScene()->Name() != level) continue;
                Core::Player* current = manager.player.Get();
                if (!current) continue;
                const engine::Vec3 at = Where(*current);
                if (!first) {
                    first = current;
                    startX = at.x;
                    out.furthest = at.x;
                }
                if (!seenFinish) {
                    if (auto* finish = engine->FindComponent<Core::LevelFinish>()) {
                        finishX = finish->Owner().Position().x;
                        seenFinish = true;
                    }
                }
                if (current != first) out.usedApparatus = true;
                if (current->isAttached) out.usedApparatus = true;
                out.furthest = std::max(out.furthest, at.x);
                const auto state = manager.state;
                if (state == Core::PlayManager::State::Completed || state == Core::PlayManager::State::Failed) {
                    out.won = state == Core::PlayManager::State::Completed;
                    out.died = !out.won;
                    out.endTime = (frame + 1) * kFrame;
                    if (auto* bounds = engine->FindComponent<Core::LevelBounds>())
                        out.leftBounds = !bounds->Contains(at);
                    break;
                }
                out.endTime = (frame + 1) * kFrame;
            }
            if (finishX > startX) out.progress = std::clamp((out.furthest - startX) / (finishX - startX), 0.0f, 1.0f);
            if (out.won) out.progress = 1.0f;
        }
        engine::content::Resources::SetCurrent(nullptr);
        Core::GameStartInitializerInEditor::Reset();
        return out;
    }

    // The winning script searched for: random restarts, each refined over the taps around the
    // moment its best run ended. Gives up after `maxRuns` runs; returns the taps of a win or none.
    std::vector<double> Search(const std::string& level, uint64_t seed, int maxRuns, uint64_t searchSeed = 1,
                               const std::function<void(const std::string&)>& say = {}) {
        std::mt19937_64 random(searchSeed);
        const int startRuns = _runs;
        auto score = [](const BotRun& r) { return r.won ? 1000.0 : r.progress * 100.0 + r.endTime * 0.1; };
        while (_runs - startRuns < maxRuns) {
            std::vector<double> best = RandomTaps(random, 0.5);
            BotRun bestRun = Play(level, seed, best);
            int stale = 0;
            while (!bestRun.won && stale < 40 && _runs - startRuns < maxRuns) {
                std::vector<double> candidate = Mutate(best, bestRun.endTime, random);
                const BotRun run = Play(level, seed, candidate);
                if (score(run) > score(bestRun)) {
                    best = std::move(candidate);
                    bestRun = run;
                    stale = 0;
                    if (say)
                        say(fmt::format("  {} runs: {:.0f}% at {:.1f} s", _runs - startRuns, run.progress * 100,
                                        run.endTime));
                } else {
                    ++stale;
                }
            }
            if (bestRun.won) {
                // Taps after the win do nothing but the tests need none of them.
                std::erase_if(best, [&](double t) { return t > bestRun.endTime; });
                return best;
            }
        }
        return {};
    }

    // The share of `seeds` runs that win with every tap moved by up to `jitter` seconds.
    double Forgiveness(const std::string& level, const std::vector<double>& taps, int seeds = 20, double jitter = 0.08,
                       uint64_t seed0 = 1) {
        int wins = 0;
        for (int i = 0; i < seeds; ++i) {
            std::mt19937_64 random(seed0 + i);
            std::uniform_real_distribution<double> offset(-jitter, jitter);
            std::vector<double> moved;
            for (double t : taps) moved.push_back(std::max(0.05, t + offset(random)));
            std::sort(moved.begin(), moved.end());
            if (Play(level, seed0 + 100 + i, moved).won) ++wins;
        }
        return static_cast<double>(wins) / seeds;
    }

    struct RhythmShare {
        double wins = 0.0;  // of all runs
        double winsWithoutApparatus = 0.0;
    };
    // Steady tapping every 0.3 .. 3.0 s in steps of 0.1 s, each under `seeds` seeds.
    RhythmShare Rhythms(const std::string& level, int seeds = 20) {
        int wins = 0, bare = 0, runs = 0;
        for (int step = 3; step <= 30; ++step) {
            const double period = step / 10.0;
            std::vector<double> taps;
            for (double t = 0.5; t < kTimeLimit; t += period) taps.push_back(t);
            for (int s = 0; s < seeds; ++s, ++runs) {
                const BotRun run = Play(level, 1000 + s, taps);
                if (run.won) ++wins;
                if (run.won && !run.usedApparatus) ++bare;
            }
        }
        return {static_cast<double>(wins) / runs, static_cast<double>(bare) / runs};
    }

    // A tap script of `taps`, then the tap on the win screen's bonus button about three seconds
    // after `winTime` (the bonus scale has started moving by then).
    static std::string ScriptText(const std::vector<double>& taps, double winTime, uint64_t seed,
                                  const std::string& comment) {
        std::ostringstream out;
        out << "# Tuned for --seed " << seed << ": the legs fling at random on every kick.\n";
        out << "# " << comment << "\n";
        for (size_t i = 0; i < taps.size(); ++i)
            out << fmt::format("{:.2f} tap 50% 50%{}\n", taps[i], i == 0 ? "   # launch from the start pillow" : "");
        out << fmt::format("{:.2f} tap 50% 43%   # on the win screen: stop the bonus scale\n",
                           std::ceil(winTime) + 3.0);
        return out.str();
    }

    // The taps of a script file, the bonus tap on the win screen left out.
    static std::vector<double> LoadTaps(const std::filesystem::path& path) {
        std::vector<double> taps;
        for (const auto& action : engine::input::LoadTapScript(path).actions)
            if (action.verb == engine::input::ScriptVerb::Tap && action.from.value.y > 0.45f)
                taps.push_back(action.time);
        return taps;
    }

private:
    static engine::input::TapScript Script(const std::vector<double>& taps) {
        engine::input::TapScript script;
        script.origin = "level bot";
        for (double t : taps) {
            engine::input::ScriptAction tap;
            tap.time = t;
            tap.from.value = engine::Vec2(0.5f, 0.5f);
            tap.from.xFraction = tap.from.yFraction = true;
            script.actions.push_back(tap);
        }
        return script;
    }

    static engine::Vec3 Where(Core::Player& figure) {
        if (engine::physics::Rigidbody* hips = figure.hipsRigidBody.Get()) return hips->Owner().Position();
        return figure.Owner().Position();
    }

    // Gaps of a quick kick now and then and longer glides, from `from` to the time limit.
    static std::vector<double> RandomTaps(std::mt19937_64& random, double from) {
        std::uniform_real_distribution<double> gap(0.35, 2.2);
        std::vector<double> taps{from};
        for (double t = from + 1.0 + gap(random); t < kTimeLimit; t += gap(random)) taps.push_back(t);
        return taps;
    }

    // Moves, adds or drops a tap in the few seconds before `end`, or redraws everything after it.
    static std::vector<double> Mutate(std::vector<double> taps, double end, std::mt19937_64& random) {
        std::uniform_int_distribution<int> kind(0, 9);
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        const double windowStart = std::max(0.6, end - 3.0 * unit(random) - 0.5);
        std::vector<size_t> inWindow;
        for (size_t i = 1; i < taps.size(); ++i)
            if (taps[i] >= windowStart && taps[i] <= end) inWindow.push_back(i);
        const int k = kind(random);
        if (k < 5 && !inWindow.empty()) {
            size_t i = inWindow[static_cast<size_t>(unit(random) * inWindow.size()) % inWindow.size()];
            taps[i] = std::max(0.6, taps[i] + (unit(random) - 0.5) * 0.8);
        } else if (k < 7) {
            taps.push_back(windowStart + unit(random) * (end - windowStart + 0.2));
        } else if (k < 8 && !inWindow.empty()) {
            taps.erase(
                taps.begin() +
                static_cast<long>(inWindow[static_cast<size_t>(unit(random) * inWindow.size()) % inWindow.size()]));
        } else {
            std::erase_if(taps, [&](double t) { return t > windowStart; });
            std::vector<double> tail = RandomTaps(random, windowStart + 0.3 * unit(random));
            tail.erase(tail.begin());
            taps.push_back(windowStart + 0.3 * unit(random));
            taps.insert(taps.end(), tail.begin(), tail.end());
        }
        std::sort(taps.begin(), taps.end());
        return taps;
    }

    static std::unique_ptr<engine::content::Registry> Registered() {
        auto registry = std::make_unique<engine::content::Registry>();
        game::RegisterGameTypes(*registry);
        return registry;
    }

    std::filesystem::path _content;
    std::filesystem::path _data;
    std::unique_ptr<engine::content::Registry> _registry;
    engine::content::Resources _resources;
    engine::content::ContentSource _source;
    int _runs = 0;
};

}  // namespace e2e
