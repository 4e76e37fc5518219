/*
 * Checks how a level's coins become one announcement on a win. The tests send collect and win
 * events to a LevelReward, let engine time pass, and read the outcome from the recorded journal
 * and the component itself. The amount announced is the larger of the collected count and a base
 * of 20, and counting stops at the win.
 */
#include <gtest/gtest.h>

#include "game/coins/level_reward.h"
#include "tests/game/coins/coins_fixture.h"

namespace {

using coins_testing::CoinsTest;
using coins_testing::Journal;

struct LevelRewardTest : CoinsTest {
    Core::LevelReward& MakeReward() { return engine.CreateObject("Reward").AddComponent<Core::LevelReward>(); }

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
    for (const Case c : {Case{0, 20}, Case{7, 20}, Case{20, 20}, Case{33, 33}}) {
        SCOPED_TRACE(c.collected);
        journal.clear();
        Core::LevelReward& fresh = MakeReward();
        Collect(c.collected);
        // Drops whatever the collecting itself has put in the journal.
        journal.clear();
        Core::PlayerWinEvent::Send();
        Core::PlayerWinEvent::Send();  // a second win announces nothing more
        // The announcement must fall between 0.2 and 0.3 seconds after the win.
        Seconds(0.2f);
        EXPECT_TRUE(journal.empty()) << "the end screen's listeners have not started yet";
        Seconds(0.1f);
        EXPECT_TRUE(fresh.Announced());
        EXPECT_EQ(journal, (Journal{"Update " + std::to_string(c.expected)}));
        Collect(5);  // after the win
        EXPECT_EQ(fresh.CollectedCoins(), c.collected);
        // Left active, this reward would also hear the events of the next case.
        fresh.Owner().SetActive(false);  // the next case's level
    }
}

TEST_F(LevelRewardTest, ADisabledRewardNeitherCountsNorAnnounces) {
    Core::LevelReward& reward = MakeReward();
    reward.Owner().SetActive(false);
    RecordEvents();
    Collect(3);
    Core::PlayerWinEvent::Send();
    Seconds(1.0f);
    EXPECT_EQ(reward.CollectedCoins(), 0);
    EXPECT_FALSE(reward.Announced());
}

}  // namespace
