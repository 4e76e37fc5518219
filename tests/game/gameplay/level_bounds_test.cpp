// The level's bounds: a played figure that leaves them alive dies as a hazard would kill it.

#include "gameplay_fixture.h"

#include "game/gameplay/level_bounds.h"

namespace gameplay_test {
namespace {

struct LevelBoundsTest : GameplayTest {
    // The waiting figure stands at x = 20, well past the right edge at 5, and would die at once if
    // the bounds looked at more than the played figure.
    LevelBoundsTest() {
        current = PlayingFigure(Vec3(0, 5, 0));
        waiting = MakeFigure("Waiting", Vec3(20, 5, 0));  // outside, but not played yet
        bounds = &engine.CreateObject("LevelBounds").AddComponent<Core::LevelBounds>();
        bounds->min = Vec2(-5, -5);
        bounds->max = Vec2(5, 10);
        counter = &engine.CreateObject("Counter").AddComponent<ReloadCounter>();
        Core::LoadCurrentProgressionEvent::Subscribe({counter, &ReloadCounter::OnLoad});
        Step();
    }
    // The subscription is not tied to this fixture, so it is removed while `counter` still exists.
    // The same component and method pair identifies it.
    ~LevelBoundsTest() override { Core::LoadCurrentProgressionEvent::Unsubscribe({counter, &ReloadCounter::OnLoad}); }

    Figure current;
    Figure waiting;
    Core::LevelBounds* bounds = nullptr;
    ReloadCounter* counter = nullptr;
};

TEST_F(LevelBoundsTest, AFigureFlungOutDiesOnceAndTheFailPathFollows) {
    Step(10);
    EXPECT_TRUE(current.player->isAlive) << "inside the bounds nothing happens";
    EXPECT_TRUE(waiting.player->isAlive) << "a figure that is not played is left alone";

    current.hips->SetVelocity(Vec3(40, 0, 0));
    int steps = 0;
    // The limit of 50 steps ends the loop if the figure never dies; the assertion below then
    // reports it.
    while (current.player->isAlive && steps < 50) {
        Step();
        ++steps;
    }
    ASSERT_FALSE(current.player->isAlive) << "never left the bounds";
    EXPECT_GT(current.hips->Position().x, 5.0f);
    // At 40 units per second one step covers 0.8, so two steps past the edge allow x up to 6.6.
    EXPECT_LT(current.hips->Position().x, 5.0f + 40 * kStep * 2) << "killed in the step it left, not later";
    EXPECT_EQ(Controller().state, State::Failed);
    EXPECT_EQ(current.main->constraints, physics::RigidbodyConstraints::None) << "dies as a loose ragdoll";

    Controller().state = State::Playing;  // the dead body out there kills nothing again
    Step(5);
    EXPECT_EQ(Controller().state, State::Playing);
    // Undoes the forced Playing state, so that the taps below meet a failed level.
    Controller().state = State::Failed;

    Tap();
    // A second tap, to show that the reload is not asked for twice.
    Tap();
    EXPECT_EQ(counter->count, 1) << "the tap after the death asks for one reload";
}

TEST_F(LevelBoundsTest, EachEdgeCounts) {
    for (Vec3 outside : {Vec3(-5.5f, 0, 0), Vec3(5.5f, 0, 0), Vec3(0, -5.5f, 0), Vec3(0, 10.5f, 0)})
        EXPECT_FALSE(bounds->Contains(outside)) << outside.x << "," << outside.y;
    // The first two points lie exactly on the corners, so the edges belong to the inside.
    for (Vec3 inside : {Vec3(-5, -5, 0), Vec3(5, 10, 0), Vec3(0, 0, 100)})
        EXPECT_TRUE(bounds->Contains(inside)) << inside.x << "," << inside.y << " (z is not bounded)";
}

TEST_F(LevelBoundsTest, AnEmptyRectangleIsASetUpProblem) {
    auto& wrong = engine.CreateObject("Wrong").AddComponent<Core::LevelBounds>();
    wrong.min = Vec2(0, 0);
    // The width is 10 but the height is 0: one flat side is enough to be reported.
    wrong.max = Vec2(10, 0);
    Step();
    // The object name in the message separates this component from the fixture's own valid bounds,
    // and the count of 1 means it is logged once.
    EXPECT_EQ(capture.Count("on 'Wrong': field 'max' must be above and to the right of min"), 1);
}

}  // namespace
}  // namespace gameplay_test
