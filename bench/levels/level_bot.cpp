// The level bot's command line.
//   level_bot search LEVEL [--seed N] [--runs N] [--from N] [--start FILE] [--polish N]
//                    [--write | --out FILE]                find a winning script (--from: the
//                                                          search's own seed; --start: a script to
//                                                          refine first; --polish: rounds of
//                                                          making it forgiving; --write: into
//                                                          content/scripts/LEVEL.taps)
//   level_bot polish LEVEL [--polish N] [--from N] [--keep N] [--write | --out FILE]
//                                                          the same refinement of the shipped script
//                                                          (--keep: its first N taps left as they are)
//   level_bot die LEVEL [--write | --out FILE]              a losing script made from the shipped one
//                                                          (--write: content/scripts/LEVEL.die.taps)
//   level_bot play LEVEL [--seed N] [--taps "T1 T2 ..."] [--repeat N] [--trace]
//                                                          the shipped script (or these taps) once,
//                                                          its path with --trace
//   level_bot table [LEVEL...] [--rhythm-seeds N]           each level's shipped script: its win under
//                                                          its seed, forgiveness, steady-rhythm wins
//   level_bot flight [LEVEL...] [--runs N] [--from N]       the shipped scripts and N random ones a
//                                                          level: wins, deaths on the bounds, and how
//                                                          far the figure left the course plane
// Without levels, table plays the catalogue of the gameplay core in order.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "tests/e2e/catalogue.h"
#include "tests/e2e/level_bot.h"
#include "tests/e2e/tuned_seed.h"

namespace {

constexpr uint64_t kScriptSeed = e2e::kSeed;  // the seed the shipped scripts are tuned for

int Usage() {
    std::fprintf(stderr,
                 "usage: level_bot search LEVEL [--seed N] [--runs N] [--from N] [--start FILE] [--polish N] [--write "
                 "| --out FILE]\n"
                 "       level_bot polish LEVEL [--polish N] [--from N] [--keep N] [--write | --out FILE]\n"
                 "       level_bot die LEVEL [--write | --out FILE]\n"
                 "       level_bot play LEVEL [--seed N] [--taps \"T1 T2 ...\"] [--repeat N] [--trace]\n"
                 "       level_bot table [LEVEL...] [--rhythm-seeds N]\n"
                 "       level_bot flight [LEVEL...] [--runs N] [--from N]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    engine::log::SetPrinting(false);
    const std::string command = argv[1];
    std::vector<std::string> levels;
    uint64_t seed = kScriptSeed;
    int runs = 3000, rhythmSeeds = 20, polish = 0, repeat = 1, keep = 1;
    uint64_t from = 1;
    bool write = false, trace = false;
    std::filesystem::path out, start;
    std::string script;  // tap times for play, instead of the shipped script
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        auto number = [&](const char* name) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "level_bot: %s needs a number\n", name);
                std::exit(2);
            }
            return std::strtoll(argv[++i], nullptr, 10);
        };
        if (arg == "--seed")
            seed = static_cast<uint64_t>(number("--seed"));
        else if (arg == "--runs")
            runs = static_cast<int>(number("--runs"));
        else if (arg == "--rhythm-seeds")
            rhythmSeeds = static_cast<int>(number("--rhythm-seeds"));
        else if (arg == "--from")
            from = static_cast<uint64_t>(number("--from"));
        else if (arg == "--polish")
            polish = static_cast<int>(number("--polish"));
        else if (arg == "--keep")
            keep = static_cast<int>(number("--keep"));
        else if (arg == "--repeat")
            repeat = static_cast<int>(number("--repeat"));
        else if (arg == "--out" && i + 1 < argc)
            out = argv[++i];
        else if (arg == "--start" && i + 1 < argc)
            start = argv[++i];
        else if (arg == "--taps" && i + 1 < argc)
            script = argv[++i];
        else if (arg == "--write")
            write = true;
        else if (arg == "--trace")
            trace = true;
        else if (arg.starts_with("--"))
            return Usage();
        else
            levels.push_back(arg);
    }
    e2e::LevelBot bot;
    const std::filesystem::path content = e2e::LevelBot::DefaultContent();
    auto say = [](const std::string& line) {
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    };
    if (command == "search" || command == "polish") {
        if (levels.size() != 1) return Usage();
        const std::string& level = levels[0];
        const std::filesystem::path shipped = content / "scripts" / (level + ".taps");
        std::vector<double> taps =
            command == "search" ? bot.Search(level, seed, runs, from, say,
                                             start.empty() ? std::vector<double>{} : e2e::LevelBot::LoadTaps(start))
                                : e2e::LevelBot::LoadTaps(shipped);
        if (taps.empty() || !bot.Play(level, seed, taps).won) {
            std::printf("%s: no win in %d runs\n", level.c_str(), bot.Runs());
            return 1;
        }
        if (polish > 0) taps = bot.Polish(level, seed, taps, polish, 20, from, say, static_cast<size_t>(keep));
        const e2e::BotRun won = bot.Play(level, seed, taps);
        // A tap after the win lands on the win screen, where the script's own bonus tap belongs.
        std::erase_if(taps, [&](double t) { return t > won.endTime; });
        const double forgiveness = bot.Forgiveness(level, taps);
        const std::string text = e2e::LevelBot::ScriptText(
            taps, won.endTime, seed, fmt::format("{} won by the level bot (finish at {:.1f} s).", level, won.endTime));
        std::printf("%s: won at %.1f s after %d runs, forgiveness %.0f%%\n%s", level.c_str(), won.endTime, bot.Runs(),
                    forgiveness * 100, text.c_str());
        if (write) out = shipped;
        if (!out.empty()) std::ofstream(out) << text;
        return 0;
    }
    if (command == "die") {
        if (levels.size() != 1) return Usage();
        const std::string& level = levels[0];
        auto taps = bot.Losing(level, seed, e2e::LevelBot::LoadTaps(content / "scripts" / (level + ".taps")), 0.7f);
        if (taps.empty()) {
            std::printf("%s: no losing cut of its script dies late enough\n", level.c_str());
            return 1;
        }
        const e2e::BotRun lost = bot.Play(level, seed, taps);
        // A tap after the death would ask for the reload early.
        std::erase_if(taps, [&](double t) { return t > lost.endTime; });
        const std::string text = e2e::LevelBot::ScriptText(
            taps, lost.endTime, seed,
            fmt::format("{} lost: its winning script less a tap or two, the figure dies at {:.1f} s.", level,
                        lost.endTime),
            false);
        std::printf("%s", text.c_str());
        if (write) out = content / "scripts" / (level + ".die.taps");
        if (!out.empty()) std::ofstream(out) << text;
        return 0;
    }
    if (command == "play") {
        if (levels.size() != 1) return Usage();
        const std::string& level = levels[0];
        double next = 0.0;
        if (trace)
            bot.trace = [&](double t, engine::Vec3 at, bool attached) {
                if (t < next) return;
                next = t + 0.25;
                std::printf("  %5.2f (%6.2f, %6.2f, %6.2f)%s\n", t, at.x, at.y, at.z, attached ? " hangs" : "");
            };
        std::vector<double> taps;
        if (!script.empty()) {
            std::istringstream in(script);
            for (double t; in >> t;) taps.push_back(t);
        } else {
            taps = e2e::LevelBot::LoadTaps(content / "scripts" / (level + ".taps"));
        }
        for (int i = 1; i < repeat; ++i) {
            const e2e::BotRun again = bot.Play(level, seed, taps);
            std::printf("  run %d: %s at %.2f s\n", i, again.won ? "won" : "lost", again.endTime);
        }
        const e2e::BotRun run = bot.Play(level, seed, taps);
        std::printf("%s: %s at %.1f s, furthest x %.1f (%.0f%%)%s%s\n", level.c_str(),
                    run.won ? "won" : (run.died ? "died" : "neither won nor died"), run.endTime, run.furthest,
                    run.progress * 100, run.usedApparatus ? ", used apparatus" : "",
                    run.leftBounds ? ", outside the bounds" : "");
        return run.won ? 0 : 1;
    }
    if (command == "table") {
        if (levels.empty()) levels = e2e::Catalogue(content);
        std::printf("| level | won (seed %llu) | finish at | forgiveness | rhythm wins | rhythm wins, no apparatus |\n",
                    static_cast<unsigned long long>(kScriptSeed));
        std::printf("|---|---|---|---|---|---|\n");
        for (const std::string& level : levels) {
            const auto taps = e2e::LevelBot::LoadTaps(content / "scripts" / (level + ".taps"));
            const e2e::BotRun run = bot.Play(level, kScriptSeed, taps);
            const double forgiveness = bot.Forgiveness(level, taps);
            const auto rhythm = bot.Rhythms(level, rhythmSeeds);
            std::printf("| %s | %s | %.1f s | %.0f %% | %.1f %% | %.1f %% |\n", level.c_str(), run.won ? "yes" : "no",
                        run.endTime, forgiveness * 100, rhythm.wins * 100, rhythm.winsWithoutApparatus * 100);
            std::fflush(stdout);
        }
        return 0;
    }
    if (command == "flight") {
        if (levels.empty()) levels = e2e::Catalogue(content);
        if (runs == 3000) runs = 100;  // the search's default is far more than a survey needs
        std::printf(
            "| level | runs | won | died on the bounds | main body off the plane | other bodies off the plane |\n");
        std::printf("|---|---|---|---|---|---|\n");
        int allRuns = 0, allBounds = 0;
        float allMain = 0.0f, allLimbs = 0.0f;
        for (const std::string& level : levels) {
            std::vector<std::pair<std::vector<double>, uint64_t>> scripts;
            for (const char* suffix : {".taps", ".die.taps"})
                if (const auto path = content / "scripts" / (level + suffix); std::filesystem::exists(path))
                    scripts.emplace_back(e2e::LevelBot::LoadTaps(path), kScriptSeed);
            std::mt19937_64 random(from);
            for (int i = 0; i < runs; ++i)
                scripts.emplace_back(e2e::LevelBot::RandomTaps(random, 0.5), from + static_cast<uint64_t>(i));
            int won = 0, bounds = 0;
            float main = 0.0f, limbs = 0.0f;
            for (const auto& [taps, runSeed] : scripts) {
                const e2e::BotRun run = bot.Play(level, runSeed, taps);
                won += run.won;
                bounds += run.died && run.leftBounds;
                main = std::max(main, run.mainOffPlane);
                limbs = std::max(limbs, run.limbsOffPlane);
            }
            std::printf("| %s | %zu | %d | %d | %.4f m | %.3f m |\n", level.c_str(), scripts.size(), won, bounds, main,
                        limbs);
            std::fflush(stdout);
            allRuns += static_cast<int>(scripts.size());
            allBounds += bounds;
            allMain = std::max(allMain, main);
            allLimbs = std::max(allLimbs, limbs);
        }
        std::printf(
            "all: %d runs, %d died on the bounds (%.2f %%), off the plane at most %.4f m (main body), %.3f m "
            "(others)\n",
            allRuns, allBounds, 100.0 * allBounds / std::max(allRuns, 1), allMain, allLimbs);
        return 0;
    }
    return Usage();
}
