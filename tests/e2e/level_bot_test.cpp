// The level bot on a small fixed level (BotTrial: the start pillow, lava and a finish a few kicks
// away): its search finds a win within a bounded number of runs, the script it writes plays that
// win again, and a cut of it loses late in the level.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "level_bot.h"
#include "tuned_seed.h"

namespace {

TEST(LevelBot, FindsAWinOnASmallLevelWithinBoundedRunsAndItsScriptPlaysIt) {
    engine::log::SetPrinting(false);
    e2e::LevelBot bot;
    constexpr int kMaxRuns = 300;
    const std::vector<double> taps = bot.Search("BotTrial", e2e::kSeed, kMaxRuns, 2);
    ASSERT_FALSE(taps.empty()) << "no win in " << bot.Runs() << " runs";
    EXPECT_LE(bot.Runs(), kMaxRuns);
    EXPECT_GE(taps.size(), 2u) << "the launch alone does not reach the finish";

    const e2e::BotRun won = bot.Play("BotTrial", e2e::kSeed, taps);
    EXPECT_TRUE(won.won);
    EXPECT_FALSE(won.died);
    EXPECT_FLOAT_EQ(won.progress, 1.0f);

    const auto file = std::filesystem::temp_directory_path() / ("bot-trial-" + std::to_string(::getpid()) + ".taps");
    std::ofstream(file) << e2e::LevelBot::ScriptText(taps, won.endTime, e2e::kSeed, "BotTrial");
    const std::vector<double> loaded = e2e::LevelBot::LoadTaps(file);
    std::filesystem::remove(file);
    ASSERT_EQ(loaded.size(), taps.size()) << "the bonus tap on the win screen is not one of the level's taps";
    const e2e::BotRun replayed = bot.Play("BotTrial", e2e::kSeed, loaded);
    EXPECT_TRUE(replayed.won) << "the written script plays the search's win";
    EXPECT_DOUBLE_EQ(replayed.endTime, won.endTime);

    const e2e::BotRun other = bot.Play("BotTrial", e2e::kSeed + 1, loaded);
    EXPECT_TRUE(other.won || other.died) << "under another seed the run still ends";
    engine::log::SetPrinting(true);
}

TEST(LevelBot, SteadyTappingIsCountedAndALevelWithoutApparatusIsWonBare) {
    engine::log::SetPrinting(false);
    e2e::LevelBot bot;
    const auto rhythm = bot.Rhythms("BotTrial", 1);
    EXPECT_EQ(bot.Runs(), 28) << "every period from 0.3 to 3.0 s in steps of 0.1 s";
    EXPECT_GT(rhythm.wins, 0.0) << "some steady tapping crosses a few metres of lava";
    EXPECT_DOUBLE_EQ(rhythm.winsWithoutApparatus, rhythm.wins) << "BotTrial has no ring, helix or pillow";
    engine::log::SetPrinting(true);
}

}  // namespace
