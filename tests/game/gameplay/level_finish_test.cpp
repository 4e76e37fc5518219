// The finish: the current figure, alive, in its trigger completes the level once and sends
// PlayerWinEvent; a death and a win exclude each other, whichever comes first.

#include <gtest/gtest.h>

#include "game/gameplay/level_finish.h"
#include "gameplay_fixture.h"

namespace gameplay_test {
namespace {

class WinCounter : public engine::Component {
public:
    int wins = 0;
    void OnWin() { ++wins; }
};

struct LevelFinishTest : GameplayTest {
    LevelFinishTest() {
        counter = &engine.CreateObject("Counter").AddComponent<WinCounter>();
        Core::PlayerWinEvent::Subscribe({counter, &WinCounter::OnWin});
    }
    ~LevelFinishTest() override { Core::PlayerWinEvent::Unsubscribe({counter, &WinCounter::OnWin}); }

    // A trigger box around `at`, two metres on a side.
    Core::LevelFinish& MakeFinish(Vec3 at) {
        Object& goal = engine.CreateObject("Finish");
        goal.SetPosition(at);
        auto& box = goal.AddComponent<physics::BoxCollider>();
        box.isTrigger = true;
        box.size = Vec3(2.0f);
        return goal.AddComponent<Core::LevelFinish>();
    }

    WinCounter* counter = nullptr;
};

TEST_F(LevelFinishTest, TheCurrentFigureInsideCompletesTheLevelOnceAndADeathAfterChangesNothing) {
    Figure f = PlayingFigure(Vec3(0, 5, 0));
    Core::LevelFinish& finish = MakeFinish(Vec3(0, 5, 0));
    Step(3);
    EXPECT_TRUE(finish.isReached);
    EXPECT_EQ(Controller().state, State::Completed);
    EXPECT_EQ(counter->wins, 1);
    Step(5);
    EXPECT_EQ(counter->wins, 1) << "staying in the finish wins once";

    f.player->Kill();
    EXPECT_EQ(Controller().state, State::Completed) << "a death after the win changes nothing";
    EXPECT_EQ(counter->wins, 1);
}

TEST_F(LevelFinishTest, AWinAfterTheDeathChangesNothing) {
    Figure f = PlayingFigure(Vec3(0, 5, 0));
    f.player->Kill();
    ASSERT_EQ(Controller().state, State::Failed);
    Core::LevelFinish& finish = MakeFinish(Vec3(0, 5, 0));
    Step(3);
    EXPECT_FALSE(finish.isReached);
    EXPECT_EQ(Controller().state, State::Failed);
    EXPECT_EQ(counter->wins, 0);
}

TEST_F(LevelFinishTest, OnlyThePlayedFigureWinsAndOnlyWhileTheLevelIsPlayed) {
    // A figure still waiting on the jump starter, inside the finish: the launch is not play.
    Figure waiting = MakeFigure("Waiting", Vec3(0, 5, 0));
    Controller().player = waiting.player;
    Core::LevelFinish& finish = MakeFinish(Vec3(0, 5, 0));
    Step(3);
    EXPECT_FALSE(finish.isReached);
    EXPECT_EQ(Controller().state, State::WaitToStart);

    // Another figure in the finish while the played one is far away.
    Figure played = MakeFigure("Played", Vec3(20, 5, 0));
    for (auto* rb : {played.main, played.hips, played.leftLeg, played.rightLeg}) rb->SetUseGravity(false);
    Controller().player = played.player;
    Controller().StartState_Playing();
    Step(3);
    EXPECT_FALSE(finish.isReached);
    EXPECT_EQ(Controller().state, State::Playing);
    EXPECT_EQ(counter->wins, 0);
}

TEST_F(LevelFinishTest, ProgressRunsFromTheFirstFiguresStartToTheFinishAndIsFullOnceWon) {
    Figure f = PlayingFigure(Vec3(0, 5, 0));
    Object& goal = engine.CreateObject("Goal");
    goal.SetPosition(Vec3(10, 0, 0));
    auto& progress = engine.CreateObject("Progress").AddComponent<Core::LevelProgress>();
    progress.finish = &goal;
    Step();
    EXPECT_FLOAT_EQ(progress.Ratio(), 0.0f);
    f.root->SetPosition(Vec3(4, 5, 0));
    Step();
    EXPECT_NEAR(progress.Ratio(), 0.4f, 0.05f);
    f.root->SetPosition(Vec3(2, 5, 0));
    Step();
    EXPECT_NEAR(progress.Ratio(), 0.4f, 0.05f) << "the furthest so far, not the figure swinging back";
    Controller().OnPlayerReachedFinish();
    Step();
    EXPECT_FLOAT_EQ(progress.Ratio(), 1.0f);
}

}  // namespace
}  // namespace gameplay_test
