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
#include <utility>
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
#include "engine/physics/joint.h"
#include "engine/physics/rigidbody.h"
#include "engine/storage/persistent_path.h"
#include "game/gameplay/hazards.h"
#include "game/gameplay/level_bounds.h"
#include "game/gameplay/level_finish.h"
#include "game/gameplay/play_manager.h"
#include "game/gameplay/player.h"
#include "game/registration.h"
#include "game/startup/game_start_initializer_in_editor.h"
#include "tests/e2e/centre_taps.h"
#include "tests/e2e/pieces.h"

namespace e2e {

struct BotRun {
    bool won = false;
    bool died = false;
    double endTime = 0.0;        // seconds of the run when it was won or lost (the time limit if neither)
    float furthest = 0.0f;       // the figure's furthest x
    float progress = 0.0f;       // furthest x as a share of the way from the start to the finish
    float closest = 1e9f;        // the figure's closest approach to the middle of the finish, metres
    double closestTime = 0.0;    // when it was there
    bool usedApparatus = false;  // caught a ring or a helix, or handed over to a pillow's figure
    bool leftBounds = false;     // ended outside the level's bounds
    // How far the playing figure came off the course plane (z 0) while alive: its main body, and
    // the furthest of its other bodies.
    float mainOffPlane = 0.0f;
    float limbsOffPlane = 0.0f;
    // The level's top-level objects the run used: apparatus caught, pillows whose figure took over,
    // glass broken, fists set off. Sorted.
    std::vector<std::string> used;

    bool Used(const std::string& piece) const { return std::binary_search(used.begin(), used.end(), piece); }
    bool UsedAll(const std::vector<std::string>& pieces) const {
        return std::all_of(pieces.begin(), pieces.end(), [&](const std::string& p) { return Used(p); });
    }
};

class LevelBot {
public:
    static constexpr double kFrame = 1.0 / 60.0;
    static constexpr double kTimeLimit = 45.0;
    static constexpr double kStall = 6.0;  // seconds without getting further that end a search's run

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

    // Called each frame of a run with the run's time, the playing figure's hips and whether it hangs.
    std::function<void(double, engine::Vec3, bool)> trace;

    // One run from `taps` (seconds, ascending), taps at the screen's centre.
    // Tap times are rounded to the hundredths a script file holds, so a script written from a
    // search plays exactly as the search played it.
    // With `stall` > 0 a run also ends when the figure has got no further for that many seconds
    // (hanging on a ring for good, say): the search's shortcut, never the measurements'.
    BotRun Play(const std::string& level, uint64_t seed, const std::vector<double>& taps, double stall = 0.0) {
        ++_runs;
        BotRun out;
        std::filesystem::remove_all(_data);
        engine::storage::SetPersistentDataPath(_data);
        Core::GameStartInitializerInEditor::Reset();
        engine::content::Resources::SetCurrent(&_resources);
        {
            auto engine = std::make_unique<engine::Engine>(engine::EngineConfig{.seed = seed});
            engine->SetSceneSource(&_source);
            app::AddGameSystems(*engine, std::make_unique<engine::input::ScriptInputSource>(Script(taps)));
            Core::GameStartInitializerInEditor::StartFromScene(level);
            Core::Player* first = nullptr;
            std::vector<std::pair<const Core::Player*, std::string>> homes;
            float startX = 0.0f, finishX = 1.0f;
            bool seenFinish = false;
            engine::Vec3 finishMiddle(0.0f);
            double sinceFurther = 0.0;  // when the figure last got half a metre further than `mark`
            float mark = -1e9f;
            for (int frame = 0; frame * kFrame < kTimeLimit; ++frame) {
                engine->Frame(static_cast<float>(kFrame));
                if (Core::PlayManager::IsNull()) continue;
                Core::PlayManager& manager = Core::PlayManager::Instance();
                if (manager.Owner().GetScene()->Name() != level) continue;
                Core::Player* current = manager.player.Get();
                if (!current) continue;
                const engine::Vec3 at = Where(*current);
                if (!first) {
                    // A figure leaves its pillow for the level's controller when it takes over:
                    // where each one waits is known only now.
                    homes.clear();
                    for (Core::Player* figure : engine->FindComponents<Core::Player>())
                        homes.emplace_back(figure, figure->Owner().Root().Name());
                    first = current;
                    startX = at.x;
                    out.furthest = at.x;
                }
                if (!seenFinish) {
                    if (auto* finish = engine->FindComponent<Core::LevelFinish>()) {
                        finishX = finish->Owner().Position().x;
                        finishMiddle = finish->Owner().Position() + engine::Vec3(0.0f, 2.5f, 0.0f);
                        seenFinish = true;
                    }
                }
                if (const float away = std::hypot(at.x - finishMiddle.x, at.y - finishMiddle.y);
                    seenFinish && away < out.closest) {
                    out.closest = away;
                    out.closestTime = (frame + 1) * kFrame;
                }
                if (trace) trace((frame + 1) * kFrame, at, current->isAttached);
                if (current->isAlive) MeasureOffPlane(*current, out);
                if (current != first) {
                    out.usedApparatus = true;
                    for (const auto& [figure, home] : homes)
                        if (figure == current) Use(out, home);
                }
                if (current->isAttached) {
                    out.usedApparatus = true;
                    if (current->mainHingeJoint && current->mainHingeJoint->connectedBody)
                        Use(out, current->mainHingeJoint->connectedBody->Owner().Root());
                }
                // Broken glass stays broken and a fist stays out: a look now and then misses none.
                if (frame % 6 == 0) UseHazards(*engine, out);
                if (at.x > mark + 0.5f) {
                    mark = at.x;
                    sinceFurther = (frame + 1) * kFrame;
                }
                out.furthest = std::max(out.furthest, at.x);
                if (stall > 0.0 && (frame + 1) * kFrame - sinceFurther > stall) {
                    out.endTime = (frame + 1) * kFrame;
                    break;
                }
                const auto state = manager.state;
                if (state == Core::PlayManager::State::Completed || state == Core::PlayManager::State::Failed) {
                    UseHazards(*engine, out);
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
    // A non-empty `start` is the first of the restarts (an older script of the level, say).
    std::vector<double> Search(const std::string& level, uint64_t seed, int maxRuns, uint64_t searchSeed = 1,
                               const std::function<void(const std::string&)>& say = {},
                               std::vector<double> start = {}) {
        std::mt19937_64 random(searchSeed);
        const int startRuns = _runs;
        auto score = [](const BotRun& r) {
            // Past the finish, a run that came closer to it is the better one to refine.
            const double near = r.progress >= 1.0f ? std::min(r.closest * 2.0, 40.0) : 0.0;
            return r.won ? 1000.0 : r.progress * 100.0 - near + r.endTime * 0.1;
        };
        while (_runs - startRuns < maxRuns) {
            std::vector<double> best = start.empty() ? RandomTaps(random, 0.5) : std::exchange(start, {});
            BotRun bestRun = Play(level, seed, best, kStall);
            int stale = 0;
            // A start that got most of the way is worth refining longer than a fresh one.
            while (!bestRun.won && stale < (bestRun.progress > 0.8f ? 150 : 40) && _runs - startRuns < maxRuns) {
                // Past the finish, what went wrong happened around the closest approach to it.
                const double focus = bestRun.progress >= 1.0f ? bestRun.closestTime + 0.5 : bestRun.endTime;
                std::vector<double> candidate = Mutate(best, focus, random);
                const BotRun run = Play(level, seed, candidate, kStall);
                if (score(run) > score(bestRun)) {
                    best = std::move(candidate);
                    bestRun = run;
                    stale = 0;
                    if (say) {
                        std::string line = fmt::format("  {} runs: {:.0f}% at {:.1f} s, taps", _runs - startRuns,
                                                       run.progress * 100, run.endTime);
                        for (double t : best)
                            if (t <= run.endTime) line += fmt::format(" {:.2f}", t);
                        say(line);
                    }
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

    // Makes a winning script harder to lose by a person's timing: visits its taps in turn, tries
    // each a little earlier and later (and without it), and keeps the change that wins the most of
    // `trials` runs with all taps jittered, as long as the script still wins under `seed`. The
    // trial seeds are not the ones Forgiveness measures with, so the measurement stays a fresh
    // sample. Returns the improved taps.
    std::vector<double> Polish(const std::string& level, uint64_t seed, std::vector<double> taps, int rounds,
                               int trials = 12, uint64_t searchSeed = 1,
                               const std::function<void(const std::string&)>& say = {}, size_t keep = 1) {
        const uint64_t trialSeeds = 5000 + 1000 * searchSeed;
        auto trialScore = [&](const std::vector<double>& candidate) {
            double score = 0.0;
            for (int i = 0; i < trials; ++i) {
                const BotRun run = Play(level, trialSeeds + 100 + i, Jittered(candidate, 0.08, trialSeeds + i), kStall);
                score += run.won ? 1.0 : run.progress * 0.5;
            }
            return score;
        };
        double best = trialScore(taps);
        if (say) say(fmt::format("  polish: {:.1f} of {} at the start", best, trials));
        // The first `keep` taps stay as they are (the launch at least).
        keep = std::max<size_t>(keep, 1);
        for (int round = 0; round < rounds && best < trials && taps.size() > keep; ++round) {
            const size_t i = keep + static_cast<size_t>(round) % (taps.size() - keep);
            std::vector<double> chosen;
            double chosenScore = best;
            for (const double shift : {-0.3, -0.2, -0.1, 0.1, 0.2, 0.3, 0.0}) {
                std::vector<double> candidate = taps;
                if (shift == 0.0)
                    candidate.erase(candidate.begin() + static_cast<long>(i));
                else
                    candidate[i] = std::max(0.6, candidate[i] + shift);
                std::sort(candidate.begin(), candidate.end());
                if (!Play(level, seed, candidate).won) continue;
                if (const double score = trialScore(candidate); score > chosenScore) {
                    chosenScore = score;
                    chosen = std::move(candidate);
                }
            }
            if (chosen.empty()) continue;
            if (say) say(fmt::format("  polish round {}: {:.1f} of {}", round, chosenScore, trials));
            best = chosenScore;
            taps = std::move(chosen);
        }
        return taps;
    }

    // A losing script made from a winning one: one of its taps dropped, the last first, else its
    // last taps cut, until the figure dies on a hazard after `from` of the way. None when neither does.
    std::vector<double> Losing(const std::string& level, uint64_t seed, const std::vector<double>& taps,
                               float from = 0.6f) {
        auto late = [&](const std::vector<double>& candidate) {
            const BotRun run = Play(level, seed, candidate);
            return run.died && run.progress > from && run.progress < 0.95f;
        };
        for (size_t i = taps.size(); i-- > 1;) {
            std::vector<double> candidate = taps;
            candidate.erase(candidate.begin() + static_cast<long>(i));
            if (late(candidate)) return candidate;
        }
        for (size_t n = taps.size(); n-- > 1;) {
            const std::vector<double> candidate(taps.begin(), taps.begin() + static_cast<long>(n));
            if (late(candidate)) return candidate;
        }
        return {};
    }

    // `taps` with each moved by a random offset of up to `jitter` seconds, drawn from `seed`.
    static std::vector<double> Jittered(const std::vector<double>& taps, double jitter, uint64_t seed) {
        std::mt19937_64 random(seed);
        std::uniform_real_distribution<double> offset(-jitter, jitter);
        std::vector<double> moved;
        for (double t : taps) moved.push_back(std::max(0.05, t + offset(random)));
        std::sort(moved.begin(), moved.end());
        return moved;
    }

    // The share of `seeds` runs that win with every tap moved by up to `jitter` seconds.
    double Forgiveness(const std::string& level, const std::vector<double>& taps, int seeds = 20, double jitter = 0.08,
                       uint64_t seed0 = 1) {
        int wins = 0;
        for (int i = 0; i < seeds; ++i)
            if (Play(level, seed0 + 100 + i, Jittered(taps, jitter, seed0 + i)).won) ++wins;
        return static_cast<double>(wins) / seeds;
    }

    struct RhythmShare {
        double wins = 0.0;  // of all runs
        double winsWithoutApparatus = 0.0;
        double bestPeriod = 0.0;  // the period that won the most seeds (the shortest of equals)
        double bestShare = 0.0;   // the share of its seeds that won
    };
    // Steady tapping from `start` every 0.3 .. 3.0 s in steps of 0.1 s, each under `seeds` seeds
    // from `seed0`.
    RhythmShare Rhythms(const std::string& level, int seeds = 20, uint64_t seed0 = 1000, double start = 0.5) {
        RhythmShare out;
        int wins = 0, bare = 0, runs = 0;
        for (int step = 3; step <= 30; ++step) {
            const double period = step / 10.0;
            std::vector<double> taps;
            for (double t = start; t < kTimeLimit; t += period) taps.push_back(t);
            int periodWins = 0;
            for (int s = 0; s < seeds; ++s, ++runs) {
                const BotRun run = Play(level, seed0 + static_cast<uint64_t>(s), taps);
                if (run.won) ++periodWins;
                if (run.won && !run.usedApparatus) ++bare;
            }
            wins += periodWins;
            if (const double share = static_cast<double>(periodWins) / seeds; share > out.bestShare) {
                out.bestShare = share;
                out.bestPeriod = period;
            }
        }
        out.wins = static_cast<double>(wins) / runs;
        out.winsWithoutApparatus = static_cast<double>(bare) / runs;
        return out;
    }

    struct RandomShare {
        int runs = 0;
        int wins = 0;
        int winsUsingPieces = 0;  // wins that used every one of `pieces`
        double WinShare() const { return runs ? static_cast<double>(wins) / runs : 0.0; }
        double PieceShare() const { return wins ? static_cast<double>(winsUsingPieces) / wins : 1.0; }
    };
    // `runs` random tap scripts (RandomTaps from 0.5 s), each under a seed of its own; the scripts
    // and seeds start at `seed0`, apart from those the search and the polish tune with.
    RandomShare Random(const std::string& level, int runs, const std::vector<std::string>& pieces,
                       uint64_t seed0 = 70000) {
        RandomShare out;
        for (int i = 0; i < runs; ++i) {
            std::mt19937_64 random(seed0 + static_cast<uint64_t>(i));
            const BotRun run = Play(level, seed0 + static_cast<uint64_t>(i), RandomTaps(random, 0.5));
            ++out.runs;
            if (!run.won) continue;
            ++out.wins;
            if (run.UsedAll(pieces)) ++out.winsUsingPieces;
        }
        return out;
    }

    // A tap script of `taps`, then about three seconds after `endTime` the tap on the win screen's
    // bonus button (the bonus scale has started moving by then) or, after a death, the reload.
    static std::string ScriptText(const std::vector<double>& taps, double endTime, uint64_t seed,
                                  const std::string& comment, bool won = true) {
        std::ostringstream out;
        out << "# Tuned for --seed " << seed << ": the legs fling at random on every kick.\n";
        out << "# " << comment << "\n";
        for (size_t i = 0; i < taps.size(); ++i)
            out << fmt::format("{:.2f} tap 50% 50%{}\n", taps[i], i == 0 ? "   # launch from the start pillow" : "");
        if (won)
            out << fmt::format("{:.2f} tap 50% 43%   # on the win screen: stop the bonus scale\n",
                               std::ceil(endTime) + 3.0);
        else
            out << fmt::format("{:.2f} tap 50% 50%   # after the death: the reload\n", std::ceil(endTime) + 3.0);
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

    // Gaps of a quick kick now and then and longer glides, from `from` to the time limit.
    static std::vector<double> RandomTaps(std::mt19937_64& random, double from) {
        std::uniform_real_distribution<double> gap(0.35, 2.2);
        std::vector<double> taps{from};
        for (double t = from + 1.0 + gap(random); t < kTimeLimit; t += gap(random)) taps.push_back(t);
        return taps;
    }

    std::vector<std::string> Pieces(const std::string& level) const { return SignaturePieces(_content, level); }

private:
    static void Use(BotRun& out, const std::string& piece) {
        const auto at = std::lower_bound(out.used.begin(), out.used.end(), piece);
        if (at == out.used.end() || *at != piece) out.used.insert(at, piece);
    }
    static void Use(BotRun& out, engine::Object& piece) { Use(out, piece.Name()); }

    static void UseHazards(engine::Engine& engine, BotRun& out) {
        for (Core::GlassWall* glass : engine.FindComponents<Core::GlassWall>())
            if (glass->isBroken) Use(out, glass->Owner().Root());
        for (Core::FistBox* fist : engine.FindComponents<Core::FistBox>())
            if (fist->isOpened) Use(out, fist->Owner().Root());
    }

    void MeasureOffPlane(const Core::Player& figure, BotRun& out) {
        const engine::physics::Rigidbody* main = figure.mainRigidBody.Get();
        _bodies.clear();
        figure.Owner().GetComponentsInChildren(_bodies);
        for (const engine::physics::Rigidbody* body : _bodies) {
            const float off = std::abs(body->Owner().Position().z);
            float& worst = body == main ? out.mainOffPlane : out.limbsOffPlane;
            worst = std::max(worst, off);
        }
    }

    static engine::input::TapScript Script(std::vector<double> taps) {
        for (double& t : taps) t = std::round(t * 100.0) / 100.0;
        return CentreTaps(taps, "level bot");
    }

    static engine::Vec3 Where(Core::Player& figure) {
        if (engine::physics::Rigidbody* hips = figure.hipsRigidBody.Get()) return hips->Owner().Position();
        return figure.Owner().Position();
    }

    // Moves, adds or drops a tap in the few seconds before `end`, drops every tap after a moment
    // there, or redraws everything after it.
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
        } else if (k < 9) {
            // No tap after a moment in the window: a figure already on its way down to the finish.
            const double from = windowStart + unit(random) * (end - windowStart);
            std::erase_if(taps, [&](double t) { return t > from; });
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
    std::vector<engine::physics::Rigidbody*> _bodies;
};

}  // namespace e2e
