// Coins through the real game: the test level won from its tap script on a fresh folder collects
// coins in flight, the win screen announces the reward, the scripted tap on the bonus button pays
// the collected coins plus what the label promised, saved, and the next level comes three seconds
// later; the program itself does the same, and a later run on its folder starts at that balance; a
// kill on the win screen keeps the reward the win saved.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/storage/atomic_file.h"
#include "engine/storage/persistent_path.h"
#include "engine/ui/text.h"
#include "game/behaviours/collectables.h"
#include "game/coins/abbreviation_utility.h"
#include "game/coins/bonus_multiplier.h"
#include "game/coins/coin_ui.h"
#include "game/coins/level_reward.h"
#include "game/coins/unlock_screen.h"
#include "game/gameplay/play_manager.h"
#include "game/persistence/save_data.h"
#include "game/persistence/user_data_controller.h"
#include "game/ui/generic_text.h"
#include "scripted_level.h"
#include "tests/support/temp_folder.h"
#include "tuned_seed.h"

namespace fs = std::filesystem;

namespace {

using e2e::ScriptedLevel;

int32_t SavedCoins() { return Core::UserDataController::ReadData<Core::CoinSaveData>("").coinAmount; }

// The wallet counter of the gameplay screen (the win screen's end counter is a CoinUI too).
Core::CoinUI* GameplayCounter(engine::Engine& engine) {
    for (Core::CoinUI* counter : engine.FindComponents<Core::CoinUI>())
        if (!dynamic_cast<Core::UiCoinEndLevelCounter*>(counter)) return counter;
    return nullptr;
}

std::string LevelPlayed() {
    if (Core::PlayManager::IsNull()) return "";
    return Core::PlayManager::Instance().Owner().GetScene()->Name();
}

struct WinPayment {
    int coinsPlaced = 0;
    int collected = -1;  // by the level's reward, at the win
    int savedAtWin = -1;
    int counterAtWin = -1;       // the gameplay counter's target
    std::string earnedShown;     // the win screen's collected amount once announced
    std::string labelBeforeTap;  // the bonus label the frame before the payment
    int savedAfterTap = -1;
    int endCounterBeforeTap = -1;  // what the win screen's counter shows the frame before the payment
    int endCounterAfterTap = -1;   // what it counts up to from there
    bool gemsFlying = false;
    bool noThanksShown = true;
    std::string unlockPercent;
    double tapAt = -1, nextLevelAt = -1;
};

WinPayment PlayTheTestLevel(const fs::path& data = {}) {
    WinPayment out;
    ScriptedLevel run("TestLevel", e2e::kSeed, "TestLevel.taps", data);
    for (int frame = 0; frame < 60 * 25 && out.nextLevelAt < 0; ++frame) {
        run.Frame();
        const double t = (frame + 1) / 60.0;
        auto* reward = run.Engine().FindComponent<Core::LevelReward>();
        if (out.coinsPlaced == 0 && LevelPlayed() == "TestLevel")
            out.coinsPlaced = static_cast<int>(run.Engine().FindComponents<Core::CoinCollectable>().size());
        if (Core::CoinUI* counter = GameplayCounter(run.Engine()); counter && out.collected < 0)
            out.counterAtWin = counter->targetValue;  // hidden with its screen at the win: the last seen
        if (out.collected < 0 && !Core::PlayManager::IsNull() &&
            Core::PlayManager::Instance().state == Core::PlayManager::State::Completed) {
            out.collected = reward ? reward->CollectedCoins() : -2;
            out.savedAtWin = SavedCoins();
        }
        auto* bonus = run.Engine().FindComponent<Core::BonusScaleButton>();
        if (out.collected >= 0 && out.tapAt < 0 && bonus && bonus->multiplyLabel) {
            if (SavedCoins() != out.savedAtWin) {
                out.tapAt = t;
                out.savedAfterTap = SavedCoins();
                if (auto* end = run.Engine().FindComponent<Core::UiCoinEndLevelCounter>())
                    out.endCounterAfterTap = end->targetValue;
                auto* control = run.Engine().FindComponent<Core::UiEndLevelControl>();
                if (control) {
                    out.gemsFlying = control->Owner().GetComponent<engine::anim::Animator>()->IsInState("GemsFlying");
                    out.noThanksShown = control->noThanksButton->ActiveSelf();
                }
                for (auto* item : run.Engine().FindComponents<Core::UnlockScreenUiObject>())
                    if (item->Owner().ActiveInHierarchy()) out.unlockPercent += item->percent->text;
            } else {
                out.labelBeforeTap = bonus->multiplyLabel->text;
                if (auto* end = run.Engine().FindComponent<Core::UiCoinEndLevelCounter>())
                    out.endCounterBeforeTap = end->currentValue;
                if (auto* end = run.Engine().FindComponent<Core::UiCoinEndLevelCounter>();
                    end && reward && reward->Announced())
                    out.earnedShown = end->numberOfCollectedCoins->text;
            }
        }
        // The test level stands outside the catalogue: the game goes on with the catalogue's next.
        if (out.tapAt > 0 && !LevelPlayed().empty() && LevelPlayed() != "TestLevel") out.nextLevelAt = t;
    }
    return out;
}

TEST(CoinsOfALevel, CollectedInFlightThenTheBonusTapPaysWhatTheLabelShowedAndTheNextLevelComes) {
    engine::log::SetPrinting(false);
    const WinPayment run = PlayTheTestLevel();
    EXPECT_GE(run.coinsPlaced, 3);
    EXPECT_GE(run.collected, 3) << "a good run collects most of the coins on its way";
    EXPECT_LE(run.collected, run.coinsPlaced);
    EXPECT_EQ(run.counterAtWin, run.collected) << "each coin is paid as it arrives";
    const int reward = std::max(run.collected, 20);
    EXPECT_EQ(run.savedAtWin, run.collected + reward) << "the reward is saved with the win";
    EXPECT_EQ(run.earnedShown, std::to_string(reward));
    ASSERT_FALSE(run.labelBeforeTap.empty());
    const int shown = std::stoi(run.labelBeforeTap);
    EXPECT_EQ(shown % reward, 0) << run.labelBeforeTap;
    EXPECT_GE(shown / reward, 2);
    EXPECT_LE(shown / reward, 5);
    EXPECT_NEAR(run.tapAt, 19.2, 0.02) << "paid by the scripted tap on the bonus button";
    EXPECT_EQ(run.savedAfterTap, run.collected + shown) << "the bonus adds what it shows on top of the reward";
    EXPECT_EQ(run.endCounterBeforeTap, run.collected) << "the win screen counts the whole payment up";
    EXPECT_EQ(run.endCounterAfterTap, run.collected + shown);
    EXPECT_TRUE(run.gemsFlying);
    EXPECT_FALSE(run.noThanksShown) << "the reward is taken: no second way to take it";
    EXPECT_EQ(run.unlockPercent, "25%") << "the first of the four levels towards the first item";
    EXPECT_NEAR(run.nextLevelAt - run.tapAt, 3.0, 0.1);
    engine::log::SetPrinting(true);
}

// A kill after the win is saved and before the win screen's tap: the level counts as won, so its
// reward is stored with it. The kill stands as the coin record's write failing inside the win's
// change, its journal on storage, and the next start's recovery of what is on storage.
TEST(CoinsOfALevel, AKillOnTheWinScreenKeepsTheRewardWithTheLevelItAdvanced) {
    engine::log::SetPrinting(false);
    ScriptedLevel run("TestLevel", e2e::kSeed, "TestLevel.taps");
    const fs::path journal = engine::storage::PersistentDataPath() / Core::SaveUtility::kJournalName;
    bool cut = false;
    engine::storage::SetBeforeRenameHook([&](const fs::path&, const fs::path& target) {
        if (cut || target.filename() != "Core.CoinSaveData.save" || !fs::exists(journal)) return;
        cut = true;
        throw std::runtime_error("killed");
    });
    int collected = -1;
    // Half a second on the win screen, long before its tap.
    for (int frame = 0, after = 0; frame < 60 * 25 && after < 30; ++frame) {
        run.Frame();
        if (collected < 0 && !Core::PlayManager::IsNull() &&
            Core::PlayManager::Instance().state == Core::PlayManager::State::Completed)
            collected = run.Engine().FindComponent<Core::LevelReward>()->CollectedCoins();
        if (collected >= 0) ++after;
    }
    engine::storage::SetBeforeRenameHook({});
    ASSERT_GE(collected, 0) << "the scripted run wins";
    EXPECT_TRUE(cut) << "the reward is written in the win's journaled change";

    Core::SaveUtility::RecoverInterruptedSaves();
    EXPECT_EQ(Core::UserDataController::ReadData<Core::MainProgressionSaveData>("").mainProgression, 1);
    EXPECT_EQ(SavedCoins(), collected + std::max(collected, 20)) << "the coins of the flight and the reward";
    engine::log::SetPrinting(true);
}

TEST(CoinsOfALevel, TheProgramSavesTheSameBalanceAndALaterRunStartsWithItOnTheCounter) {
    engine::log::SetPrinting(false);
    const WinPayment expected = PlayTheTestLevel();
    ASSERT_GT(expected.savedAfterTap, 0);

    const test_support::TempFolder scratch("coins");
    const fs::path& root = scratch.path;
    fs::create_directories(root / "data");
    const std::string command = std::string(PH_PROGRAM) + " --headless --seconds 24 --seed " +
                                std::to_string(e2e::kSeed) + " --scene TestLevel --script " +
                                (ScriptedLevel::Content() / "scripts" / "TestLevel.taps").string() + " --data-dir " +
                                (root / "data").string() + " > " + (root / "out.txt").string() + " 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0);
    std::ifstream file(root / "out.txt");
    const std::string output((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_NE(output.find("Core GameplayCore loads"), std::string::npos) << output;

    engine::storage::SetPersistentDataPath(root / "data");
    EXPECT_EQ(SavedCoins(), expected.savedAfterTap) << "the same seed and taps pay the same";
    {
        // The next start on that folder, the first tap showing the gameplay screen and its counter.
        ScriptedLevel again("Level2", e2e::kSeed, "Level2.taps", root / "data");
        for (int frame = 0; frame < 60; ++frame) again.Frame();
        Core::CoinUI* counter = GameplayCounter(again.Engine());
        ASSERT_NE(counter, nullptr);
        EXPECT_TRUE(counter->Owner().ActiveInHierarchy());
        EXPECT_EQ(counter->currentValue, expected.savedAfterTap);
        EXPECT_EQ(counter->counter->GetContext(),
                  Core::AbbreviationUtility::AbbreviateNumber(static_cast<float>(expected.savedAfterTap)));
    }
    engine::log::SetPrinting(true);
}

}  // namespace
