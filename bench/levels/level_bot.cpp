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
//   level_bot play LEVEL [--seed N] [--taps "T1 T2 ..."] [--repeat N] [--trace] [--exact]
//                                                          the shipped script (or these taps) once,
//                                                          its path with --trace (--exact: every
//                                                          frame's, bit for bit, to compare builds)
//   level_bot table [LEVEL...] [--random N] [--rhythm-seeds N] [--rhythm-start CS] [--from N] [--jobs N]
//                                                          each level's goals beside their bounds: the
//                                                          shipped script's win, length and pieces,
//                                                          its forgiveness, the share of N random
//                                                          scripts that win and of their wins that use
//                                                          the signature pieces, the best steady
//                                                          period (--from: every sample on other seeds;
//                                                          --rhythm-start: its first tap, in hundredths
//                                                          of a second; by default the worst of 0, 0.5
//                                                          and 1 s; --jobs: levels measured at once)
//   level_bot flight [LEVEL...] [--runs N] [--from N]       the shipped scripts and N random ones a
//                                                          level: wins, deaths on the bounds, and how
//                                                          far the figure left the course plane
//   level_bot beats LEVEL [--rhythm-seeds N] [--from N]     every steady period from every first tap
//                                                          (0 .. 1.9 s): the seeds each wins of N (2)
// Without levels, table plays the catalogue of the gameplay core in order.
// Every command takes --content DIR to play another content folder than the source tree's (to try
// variants of a level side by side).

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <sys/wait.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "tests/e2e/catalogue.h"
#include "tests/e2e/level_bot.h"
#include "tests/e2e/tuned_seed.h"

namespace {

constexpr uint64_t kScriptSeed = e2e::kSeed;  // the seed the shipped scripts are tuned for

// A level's measured goals, one table row.
struct Row {
    std::string level;
    bool won = false;
    double length = 0.0;  // the shipped script's finish, seconds
    std::string pieces;   // the signature pieces, space-separated
    bool shippedUsesPieces = false;
    double forgiveness = 0.0;
    int randomRuns = 0, randomWins = 0, randomWinsUsingPieces = 0;
    double bestPeriod = 0.0, bestShare = 0.0, rhythmWins = 0.0;
    double bestStart = 0.0;  // the first tap of the best period's rhythm

    double RandomShare() const { return randomRuns ? static_cast<double>(randomWins) / randomRuns : 0.0; }
    double PieceShare() const { return randomWins ? static_cast<double>(randomWinsUsingPieces) / randomWins : 1.0; }

    std::string Format() const {
        return fmt::format("{}|{}|{}|{}|{}|{}|{}|{}|{}|{}|{}|{}|{}", level, won, length, pieces, shippedUsesPieces,
                           forgiveness, randomRuns, randomWins, randomWinsUsingPieces, bestPeriod, bestShare,
                           rhythmWins, bestStart);
    }
    static Row Parse(const std::string& text) {
        std::vector<std::string> f;
        std::stringstream in(text);
        for (std::string field; std::getline(in, field, '|');) f.push_back(field);
        Row row;
        if (f.size() != 13) {
            row.level = "(a measurement failed)";
            return row;
        }
        row.level = f[0];
        row.won = f[1] == "true";
        row.length = std::stod(f[2]);
        row.pieces = f[3];
        row.shippedUsesPieces = f[4] == "true";
        row.forgiveness = std::stod(f[5]);
        row.randomRuns = std::stoi(f[6]);
        row.randomWins = std::stoi(f[7]);
        row.randomWinsUsingPieces = std::stoi(f[8]);
        row.bestPeriod = std::stod(f[9]);
        row.bestShare = std::stod(f[10]);
        row.rhythmWins = std::stod(f[11]);
        row.bestStart = std::stod(f[12]);
        return row;
    }
};

Row MeasureRow(e2e::LevelBot& bot, const std::filesystem::path& content, const std::string& level, int randomRuns,
               int rhythmSeeds, uint64_t from, std::span<const double> rhythmStarts) {
    Row row;
    row.level = level;
    const std::vector<std::string> pieces = bot.Pieces(level);
    for (const std::string& piece : pieces) row.pieces += (row.pieces.empty() ? "" : " ") + piece;
    const auto taps = e2e::LevelBot::LoadTaps(content / "scripts" / (level + ".taps"));
    const e2e::BotRun run = bot.Play(level, kScriptSeed, taps);
    row.won = run.won;
    row.length = run.endTime;
    row.shippedUsesPieces = run.UsedAll(pieces);
    // --from shifts every sample to other seeds, for a measurement apart from the one a level was
    // tuned on: the random scripts, the jittered taps and the steady rhythms.
    row.forgiveness = bot.Forgiveness(level, taps, 20, 0.08, 1 + 100000 * (from - 1));
    const auto random = bot.Random(level, randomRuns, pieces, 70000 + 10000 * (from - 1));
    row.randomRuns = random.runs;
    row.randomWins = random.wins;
    row.randomWinsUsingPieces = random.winsUsingPieces;
    // A player's beat may start at any moment, and the pieces that swing or move then meet it in
    // another phase: the worst of the starts is the level's figure.
    row.bestShare = -1.0;
    for (const double start : rhythmStarts) {
        const auto rhythm = bot.Rhythms(level, rhythmSeeds, 1000 + 100000 * (from - 1), start);
        row.rhythmWins += rhythm.wins / static_cast<double>(rhythmStarts.size());
        if (rhythm.bestShare > row.bestShare) {
            row.bestShare = rhythm.bestShare;
            row.bestPeriod = rhythm.bestPeriod;
            row.bestStart = start;
        }
    }
    return row;
}

const char* Mark(bool met) { return met ? "ok" : "**NO**"; }

// The rows with each goal beside its bound; `catalogue` gives each level its place (the first
// levels have gentler bounds). A summary line names every goal that is not met.
void PrintTable(const std::vector<Row>& rows, const std::vector<std::string>& levels,
                const std::vector<std::string>& catalogue, int randomRuns, int rhythmSeeds) {
    std::printf(
        "| # | level | won (seed %llu) | length | signature pieces | shipped script uses them | forgiveness | "
        "random scripts won (of %d) | their wins using the pieces | best steady period and its first tap (%d seeds) "
        "|\n",
        static_cast<unsigned long long>(kScriptSeed), randomRuns, rhythmSeeds);
    std::printf("|---|---|---|---|---|---|---|---|---|---|\n");
    std::vector<std::string> failed;
    double previousShare = -1.0;
    double shortest = 1e9, longest = 0.0;
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        const auto at = std::find(catalogue.begin(), catalogue.end(), levels[i]);
        const size_t place = at == catalogue.end() ? 0 : static_cast<size_t>(at - catalogue.begin()) + 1;
        const bool early = place >= 1 && place <= 2, firstThree = place >= 1 && place <= 3;
        const bool signatureAsked = place != 1;
        const bool piecesMet =
            !signatureAsked || (!row.pieces.empty() && row.shippedUsesPieces && row.PieceShare() >= 0.9);
        const double forgivenessBound = firstThree ? 0.8 : 0.5, periodBound = early ? 0.25 : 0.10;
        const bool curveMet = previousShare < 0.0 || row.RandomShare() <= previousShare + 0.02;
        auto fail = [&](bool met, const std::string& what) {
            if (!met) failed.push_back(row.level + ": " + what);
        };
        fail(row.won, "the shipped script does not win");
        fail(piecesMet, "the signature pieces");
        fail(row.forgiveness >= forgivenessBound, "forgiveness");
        fail(row.bestShare <= periodBound + 1e-9, "a steady period wins");
        fail(curveMet, "easier than the level before");
        std::printf(
            "| %zu | %s | %s | %.1f s | %s | %s %s | %.0f %% (>= %.0f %%) %s | %.1f %% %s | %.0f %% of %d (>= 90 %%) "
            "%s | "
            "%.1f s from %.1f s: %.0f %% (<= %.0f %%) %s |\n",
            place, row.level.c_str(), row.won ? "yes" : "**no**", row.length,
            row.pieces.empty() ? "-" : row.pieces.c_str(), row.shippedUsesPieces ? "yes" : "no",
            signatureAsked ? Mark(row.shippedUsesPieces && !row.pieces.empty()) : "(first level)",
            row.forgiveness * 100, forgivenessBound * 100, Mark(row.forgiveness >= forgivenessBound),
            row.RandomShare() * 100, previousShare < 0.0 ? "" : Mark(curveMet), row.PieceShare() * 100, row.randomWins,
            signatureAsked ? Mark(piecesMet) : "", row.bestPeriod, row.bestStart, row.bestShare * 100,
            periodBound * 100, Mark(row.bestShare <= periodBound + 1e-9));
        previousShare = row.RandomShare();
        if (row.won) {
            shortest = std::min(shortest, row.length);
            longest = std::max(longest, row.length);
        }
    }
    if (levels == catalogue && !rows.empty()) {
        if (catalogue.size() < 16)
            failed.push_back(fmt::format("the catalogue holds {} levels, under 16", catalogue.size()));
        if (rows.back().RandomShare() >= 0.10) failed.push_back("the last level's random scripts win 10 % or more");
        if (rows.front().RandomShare() < 0.2) failed.push_back("the first level's random scripts win under 20 %");
        if (shortest > 13.0 || longest < 30.0)
            failed.push_back(fmt::format("lengths {:.1f} to {:.1f} s, not about 10 to 35 s", shortest, longest));
    }
    if (failed.empty()) {
        std::printf("every goal met\n");
        return;
    }
    std::printf("goals not met:\n");
    for (const std::string& line : failed) std::printf("  %s\n", line.c_str());
}

int Usage() {
    std::fprintf(
        stderr,
        "usage: level_bot search LEVEL [--seed N] [--runs N] [--from N] [--start FILE] [--polish N] [--write "
        "| --out FILE]\n"
        "       level_bot polish LEVEL [--polish N] [--from N] [--keep N] [--write | --out FILE]\n"
        "       level_bot die LEVEL [--write | --out FILE]\n"
        "       level_bot play LEVEL [--seed N] [--taps \"T1 T2 ...\"] [--repeat N] [--trace] [--exact]\n"
        "       level_bot table [LEVEL...] [--random N] [--rhythm-seeds N] [--rhythm-start CS] [--from N] [--jobs N]\n"
        "       level_bot flight [LEVEL...] [--runs N] [--from N]\n"
        "       level_bot beats LEVEL [--rhythm-seeds N] [--from N]\n"
        "       (every command: [--content DIR])\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    engine::log::SetPrinting(false);
    const std::string command = argv[1];
    std::vector<std::string> levels;
    uint64_t seed = kScriptSeed;
    std::vector<double> rhythmStarts{0.0, 0.5, 1.0};
    int runs = 3000, rhythmSeeds = 0, polish = 0, repeat = 1, keep = 1, jobs = 1, randomRuns = 400;
    uint64_t from = 1;
    bool write = false, trace = false, exact = false;
    std::filesystem::path out, start;
    std::filesystem::path content = e2e::LevelBot::DefaultContent();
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
        else if (arg == "--jobs")
            jobs = static_cast<int>(number("--jobs"));
        else if (arg == "--random")
            randomRuns = static_cast<int>(number("--random"));
        else if (arg == "--rhythm-start")
            rhythmStarts = {static_cast<double>(number("--rhythm-start")) / 100.0};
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
        else if (arg == "--content" && i + 1 < argc)
            content = argv[++i];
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
        else if (arg == "--exact")
            trace = exact = true;
        else if (arg.starts_with("--"))
            return Usage();
        else
            levels.push_back(arg);
    }
    e2e::LevelBot bot(content);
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
                if (exact) {
                    std::printf("  %.4f %a %a %a%s\n", t, at.x, at.y, at.z, attached ? " hangs" : "");
                    return;
                }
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
        if (rhythmSeeds <= 0) rhythmSeeds = 20;
        const std::vector<std::string> catalogue = e2e::Catalogue(content);
        if (levels.empty()) levels = catalogue;
        std::vector<Row> rows(levels.size());
        // One process a level: each with a bot (and a data folder) of its own.
        std::vector<std::pair<pid_t, int>> running;  // pid, the read end of its pipe
        std::vector<size_t> runningRow;
        auto collect = [&](size_t k) {
            std::string text;
            char buffer[512];
            for (ssize_t n; (n = ::read(running[k].second, buffer, sizeof buffer)) > 0;) text.append(buffer, n);
            ::close(running[k].second);
            int status = 0;
            ::waitpid(running[k].first, &status, 0);
            rows[runningRow[k]] = Row::Parse(text);
            running.erase(running.begin() + static_cast<long>(k));
            runningRow.erase(runningRow.begin() + static_cast<long>(k));
        };
        for (size_t i = 0; i < levels.size(); ++i) {
            if (static_cast<int>(running.size()) >= std::max(jobs, 1)) collect(0);
            int ends[2];
            if (::pipe(ends) != 0) return 1;
            std::fflush(stdout);
            const pid_t child = ::fork();
            if (child == 0) {
                ::close(ends[0]);
                e2e::LevelBot own(content);
                const std::string text =
                    MeasureRow(own, content, levels[i], randomRuns, rhythmSeeds, from, rhythmStarts).Format();
                if (::write(ends[1], text.data(), text.size()) < 0) ::_exit(1);
                ::_exit(0);
            }
            ::close(ends[1]);
            running.emplace_back(child, ends[0]);
            runningRow.push_back(i);
        }
        while (!running.empty()) collect(0);
        PrintTable(rows, levels, catalogue, randomRuns, rhythmSeeds);
        return 0;
    }
    if (command == "beats") {
        // Every steady period against every first tap: the grid shows whether a level stops beats
        // or only the beats of one phase.
        if (levels.size() != 1) return Usage();
        const std::string& level = levels[0];
        const int seeds = rhythmSeeds > 0 ? rhythmSeeds : 2;
        std::printf("%s: seeds won of %d, a row a period, a column a first tap (0.0 .. 1.9 s)\n", level.c_str(), seeds);
        int cells = 0, wonCells = 0;
        for (int step = 3; step <= 30; ++step) {
            std::string row = fmt::format("{:4.1f} s ", step / 10.0);
            for (int first = 0; first < 20; ++first) {
                std::vector<double> taps;
                for (double t = first / 10.0; t < e2e::LevelBot::kTimeLimit; t += step / 10.0) taps.push_back(t);
                int won = 0;
                for (int s = 0; s < seeds; ++s)
                    won += bot.Play(level, 1000 + 100000 * (from - 1) + static_cast<uint64_t>(s), taps).won;
                row += won == 0 ? " ." : fmt::format(" {}", won);
                ++cells;
                wonCells += won > 0;
            }
            say(row);
        }
        std::printf("%d of %d beats win under some seed\n", wonCells, cells);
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
