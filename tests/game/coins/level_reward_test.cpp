/*
 * Checks how coins picked up in a level become the reward paid at the win. Each test puts a reward
 * component on its own object, feeds it coin events, sends the win event, and then reads the
 * journal, the wallet or the save files. The wallet is one shared instance, so a test that plays
 * two rounds compares against the balance read at the start of each round. The announcement needs
 * time to pass after the win, while the payment is already in the wallet before the next frame
 * runs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/storage/atomic_file.h"
#include "game/coins/coin_manager.h"
#include "game/coins/level_reward.h"
#include "game/persistence/user_data_controller.h"
#include "tests/game/coins/coins_fixture.h"

namespace {

using coins_testing::CoinsTest;
using coins_testing::Journal;

struct LevelRewardTest : CoinsTest {
    Core::LevelReward& MakeReward() { return engine.CreateObject("Reward").AddComponent<Core::LevelReward>(); }

    // Sends one event per coin, so the reward has to add them up itself.
    void Collect(int count) {
        for (int i = 0; i < count; ++i) Core::CoinCollectEvent::Send(engine::Vec3(1.0f, 2.0f, 0.0f));
    }
};

TEST_F(LevelRewardTest, AnnouncesWhatTheLevelPaidButAtLeastTheBaseOnceAfterTheDelay) {
    RecordEvents();
    struct Case {
        int collected;
        int expected;
    };
    // The payout is the larger of the coins collected and 20: 7 still gives 20, exactly 20 stays
    // 20, and 33 gives 33.
    for (const Case c : {Case{0, 20}, Case{7, 20}, Case{20, 20}, Case{33, 33}}) {
        SCOPED_TRACE(c.collected);
        journal.clear();
        Core::LevelReward& fresh = MakeReward();
        Collect(c.collected);
        // Drops whatever the pickups recorded, so that the journal holds just what follows the
        // win.
        journal.clear();
        Core::PlayerWinEvent::Send();
        Core::PlayerWinEvent::Send();  // a second win announces nothing more
        Seconds(0.2f);
        EXPECT_TRUE(journal.empty()) << "the end screen's listeners have not started yet";
        Seconds(0.1f);
        EXPECT_TRUE(fresh.Announced());
        EXPECT_EQ(journal, (Journal{"Update " + std::to_string(c.expected)}));
        Collect(5);  // after the win
        EXPECT_EQ(fresh.CollectedCoins(), c.collected);
        // Switched off because every live reward hears the same events and would announce in the
        // next case too.
        fresh.Owner().SetActive(false);  // the next case's level
    }
}

TEST_F(LevelRewardTest, ADisabledRewardNeitherCountsNorAnnounces) {
    Core::LevelReward& reward = MakeReward();
    reward.Owner().SetActive(false);
    RecordEvents();
    Collect(3);
    Core::PlayerWinEvent::Send();
    // Well past the delay of under a third of a second seen above, so the silence can't be an
    // announcement still on its way.
    Seconds(1.0f);
    EXPECT_EQ(reward.CollectedCoins(), 0);
    EXPECT_FALSE(reward.Announced());
}

// The progression is saved as the playing state ends, which a win may bring before or after the
// reward hears of it: either way the reward is paid at the win and stored in one change with it,
// and the counters are kept from it until the win screen counts it up.
TEST_F(LevelRewardTest, TheWinPaysTheRewardInOneChangeWithTheProgressionWhicheverComesFirst) {
    Core::CoinManager& wallet = Core::CoinManager::Instance();
    for (const bool progressionFirst : {true, false}) {
        SCOPED_TRACE(progressionFirst ? "the progression first" : "the reward first");
        Core::LevelReward& reward = MakeReward();
        Collect(7);
        // Read after the seven pickups, yet the win must add the full 20 to it, not the missing
        // 13.
        const int32_t before = wallet.TotalCoins();
        std::vector<std::string> renamed;
        engine::storage::SetBeforeRenameHook([&](const std::filesystem::path&, const std::filesystem::path& target) {
            renamed.push_back(target.filename().string());
        });
        const auto progress = [&] {
            Core::LevelEndedEvent::Send();
            Core::MainProgressionSaveData main;
            main.mainProgression = before + 1;
            Core::UserDataController::SaveDataTogether(Core::CoreProgressionsSaveData(), main, "");
        };
        if (progressionFirst) progress();
        Core::PlayerWinEvent::Send();
        if (!progressionFirst) progress();

        EXPECT_TRUE(renamed.empty()) << "held to the end of the frame";
        EXPECT_EQ(wallet.TotalCoins(), before + 20);
        Core::RequestCoinEventArgs shown;
        Core::RequestCoinEvent::Send(shown);
        EXPECT_EQ(shown.numberOfCoins, before) << "the win screen counts the reward up from there";
        Frame();
        // The hook writes to a local vector by reference, so it is removed before any ASSERT can
        // leave the test.
        engine::storage::SetBeforeRenameHook({});
        ASSERT_EQ(renamed.size(), 4u) << ::testing::PrintToString(renamed);
        EXPECT_EQ(renamed[0], Core::SaveUtility::kJournalName);
        EXPECT_NE(std::find(renamed.begin(), renamed.end(), "Core.CoinSaveData.save"), renamed.end());
        EXPECT_EQ(Core::UserDataController::ReadData<Core::CoinSaveData>("").coinAmount, before + 20);
        // This is the gap between the balance, before + 20, and the figure given to the counters.
        EXPECT_EQ(wallet.TakeRewardToShow(), 20);
        reward.Owner().SetActive(false);  // the next case's level
    }
}

// Nobody takes the reward to show here; switching the level's object off is enough to let the
// counters report all 20.
TEST_F(LevelRewardTest, ALevelLeftBeforeTheWinScreenCountsShowsTheRewardInTheBalance) {
    Core::CoinManager& wallet = Core::CoinManager::Instance();
    Core::LevelReward& reward = MakeReward();
    Core::PlayerWinEvent::Send();
    Frame();
    reward.Owner().SetActive(false);
    Core::RequestCoinEventArgs shown;
    Core::RequestCoinEvent::Send(shown);
    EXPECT_EQ(shown.numberOfCoins, 20);
    EXPECT_EQ(wallet.TotalCoins(), 20);
}

}  // namespace
