// The level bot's command line.
//   level_bot search LEVEL [--seed N] [--runs N] [--write]  find a winning script (writes
//                                                          content/scripts/LEVEL.taps with --write)
//   level_bot table [LEVEL...] [--rhythm-seeds N]           each level's shipped script: its win under
//                                                          its seed, forgiveness, steady-rhythm wins
// Without levels, table plays the catalogue of the gameplay core in order.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "tests/e2e/level_bot.h"
#include "tests/e2e/tuned_seed.h"

namespace {

constexpr uint64_t kScriptSeed = e2e::kSeed;  // the seed the shipped scripts are tuned for

std::vector<std::string> Catalogue(const std::filesystem::path& content) {
    std::ifstream in(content / "resources/SceneManagementData/CoreDatas/GameplayCoreData.json");
    const nlohmann::json data = nlohmann::json::parse(in);
    std::vector<std::string> levels;
    for (const auto& entry : data.at("fields").at("coreProgressions"))
        levels.push_back(entry.at("scene").at("sceneName").get<std::string>());
    return levels;
}

int Usage() {
    std::fprintf(stderr,
                 "usage: level_bot search LEVEL [--seed N] [--runs N] [--write]\n"
                 "       level_bot table [LEVEL...] [--rhythm-seeds N]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    engine::log::SetPrinting(false);
    const std::string command = argv[1];
    std::vector<std::string> levels;
    uint64_t seed = kScriptSeed;
    int runs = 3000, rhythmSeeds = 20;
    bool write = false;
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
        else if (arg == "--write")
            write = true;
        else if (arg.starts_with("--"))
            return Usage();
        else
            levels.push_back(arg);
    }
    e2e::LevelBot bot;
    const std::filesystem::path content = e2e::LevelBot::DefaultContent();
    if (command == "search") {
        if (levels.size() != 1) return Usage();
        const std::string& level = levels[0];
        const auto taps = bot.Search(level, seed, runs, 1, [](const std::string& line) {
            std::printf("%s\n", line.c_str());
            std::fflush(stdout);
        });
        if (taps.empty()) {
            std::printf("%s: no win in %d runs\n", level.c_str(), bot.Runs());
            return 1;
        }
        const e2e::BotRun won = bot.Play(level, seed, taps);
        const double forgiveness = bot.Forgiveness(level, taps);
        const std::string text = e2e::LevelBot::ScriptText(
            taps, won.endTime, seed, fmt::format("{} won by the level bot (finish at {:.1f} s).", level, won.endTime));
        std::printf("%s: won at %.1f s after %d runs, forgiveness %.0f%%\n%s", level.c_str(), won.endTime, bot.Runs(),
                    forgiveness * 100, text.c_str());
        if (write) std::ofstream(content / "scripts" / (level + ".taps")) << text;
        return 0;
    }
    if (command == "table") {
        if (levels.empty()) levels = Catalogue(content);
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
    return Usage();
}
