// The test level played from its losing tap script through the whole game: launch, a ring caught
// and left, a landing on the second pillow that hands over, a death on a hazard, and the reload tap.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/joint.h"
#include "engine/physics/rigidbody.h"
#include "game/events/game_events.h"
#include "game/framework/setup_problem.h"
#include "game/gameplay/hazards.h"
#include "game/gameplay/play_manager.h"
#include "game/gameplay/player.h"
#include "scripted_level.h"
#include "tuned_seed.h"

namespace {

using e2e::ScriptedLevel;

// The step in seconds that turns a frame index into the times written to the diary.
constexpr float kFrame = ScriptedLevel::kFrame;

// What one run of the script showed. The event flags start false and record that something
// happened at least once; handedOver is the exception, as it is rewritten at each change of figure
// before the death.
struct Outcome {
    bool launched = false;
    bool caught = false;
    bool thrownOn = false;
    bool handedOver = false;
    bool died = false;
    bool helixCaught = false;
    bool glassShattered = false;
    bool fistFired = false;
    // Stays -1 when the figure never died, so a run without a death can't be mistaken for one
    // whose reload didn't come (0).
    int reloadsAfterDeath = -1;
    std::vector<engine::Vec3> finalPositions;  // every figure body at the moment of death + 1 s
    // One line per event with its time to the hundredth of a second. It is the message of failed
    // checks and is also compared between two runs.
    std::string diary;
};

// Plays the script once under `seed`, polling the level after every frame and noting each event
// the first time it is seen. The level lives only in the inner block, so it is gone before the
// next call builds its own.
Outcome Play(uint64_t seed) {
    Outcome out;
    const bool trace = std::getenv("PH_TRACE_LEVEL") != nullptr;
    {
        ScriptedLevel run("TestLevel", seed, "TestLevel.die.taps");
        engine::Engine& engine = run.Engine();
        // These two are only compared as addresses, never followed, so it does no harm if a reload
        // has since destroyed the figure they point to.
        Core::Player* first = nullptr;
        Core::Player* previous = nullptr;
        int deathFrame = -1;
        int reloadsAtDeath = 0;
        // There is no early exit at the death: the later frames are needed for the reload tap and
        // the final positions.
        for (int frame = 0; frame < 60 * 30; ++frame) {
            run.Frame();
            // The frame has already been run here, so the script moves on even while no level or
            // figure exists to look at.
            if (Core::PlayManager::IsNull()) continue;
            Core::PlayManager& level = Core::PlayManager::Instance();
            Core::Player* current = level.player.Get();
            if (!current) continue;
            if (!first) first = current;
            // Time at the end of the frame just run: frame 0 gives one step, not zero.
            const float t = static_cast<float>(frame + 1) * kFrame;
            if (current->isStarted && !out.launched) {
                out.launched = true;
                out.diary += fmt::format("{:.2f} launched\n", t);
            }
            if (current->isAttached && !out.caught) {
                out.caught = true;
                out.diary +=
                    fmt::format("{:.2f} caught {}\n", t, current->mainHingeJoint->connectedBody->Owner().Name());
            }
            if (out.caught && !out.thrownOn && !current->isAttached) {
                out.thrownOn = true;
                out.diary += fmt::format("{:.2f} thrown on\n", t);
            }
            // Once a death is recorded this is closed, because the reload also brings a new
            // figure. A second handover before the death would turn the flag false again, since
            // `previous` would no longer be `first`.
            if (previous && current != previous && deathFrame < 0) {
                out.handedOver = previous == first && current->isStarted;
                out.diary += fmt::format("{:.2f} handed over to {}\n", t, Core::ObjectPath(current->Owner()));
            }
            previous = current;
            if (current->isAttached && current->mainHingeJoint && !out.helixCaught &&
                current->mainHingeJoint->connectedBody &&
                current->mainHingeJoint->connectedBody->Owner().Name() == "Spinner") {
                out.helixCaught = true;
                out.diary += fmt::format("{:.2f} caught the helix\n", t);
            }
            if (!out.glassShattered && run.AnyGlassBroken()) {
                out.glassShattered = true;
                out.diary += fmt::format("{:.2f} glass shattered\n", t);
            }
            if (!out.fistFired && run.AnyFistOpened()) {
                out.fistFired = true;
                out.diary += fmt::format("{:.2f} fist fired\n", t);
            }
            // Only the first death counts. The reload count is taken in the same frame, as the
            // base for the reloads that follow.
            if (!current->isAlive && deathFrame < 0 && level.state == Core::PlayManager::State::Failed) {
                out.died = true;
                deathFrame = frame;
                reloadsAtDeath = run.Reloads();
                out.diary += fmt::format("{:.2f} died at ({:.2f}, {:.2f})\n", t, current->Owner().Position().x,
                                         current->Owner().Position().y);
            }
            if (trace && frame % 6 == 0)
                std::printf("%.2f %s state %d pos (%.2f, %.2f) hand (%.2f, %.2f) attached %d\n", t,
                            current->Owner().Name().c_str(), static_cast<int>(level.state),
                            current->Owner().Position().x, current->Owner().Position().y,
                            current->attachemnetPoint->Position().x, current->attachemnetPoint->Position().y,
                            current->isAttached);
            // Equality makes this a single sample: a death in frame 600 is sampled in frame 660.
            if (deathFrame >= 0 && frame == deathFrame + 60) {
                for (Core::Player* figure : engine.FindComponents<Core::Player>())
                    for (size_t i = 0; i < figure->Owner().ChildCount(); ++i)
                        out.finalPositions.push_back(figure->Owner().Child(i).Position());
            }
        }
        out.reloadsAfterDeath = deathFrame >= 0 ? run.Reloads() - reloadsAtDeath : -1;
    }
    if (trace) std::printf("%s", out.diary.c_str());
    return out;
}

TEST(GameplayEndToEnd, TheTestLevelPlaysThroughFromItsTapScript) {
    engine::log::SetPrinting(false);
    const Outcome run = Play(e2e::kSeed);
    EXPECT_TRUE(run.launched) << run.diary;
    EXPECT_TRUE(run.caught) << run.diary;
    EXPECT_TRUE(run.thrownOn) << run.diary;
    EXPECT_TRUE(run.handedOver) << run.diary;
    EXPECT_TRUE(run.helixCaught) << run.diary;
    EXPECT_TRUE(run.glassShattered) << run.diary;
    EXPECT_TRUE(run.fistFired) << run.diary;
    EXPECT_TRUE(run.died) << run.diary;
    EXPECT_EQ(run.reloadsAfterDeath, 1) << run.diary;
    // Without positions the comparison loop below would pass without checking anything.
    ASSERT_FALSE(run.finalPositions.empty());

    // Same seed and script again: the diary shows whether events moved, the positions show drift
    // too small for its rounded times.
    const Outcome again = Play(e2e::kSeed);
    EXPECT_EQ(again.diary, run.diary);
    // Sizes must match before the loop indexes both lists.
    ASSERT_EQ(again.finalPositions.size(), run.finalPositions.size());
    for (size_t i = 0; i < run.finalPositions.size(); ++i)
        EXPECT_EQ(again.finalPositions[i], run.finalPositions[i]) << "body " << i;  // to the bit
    engine::log::SetPrinting(true);
}

}  // namespace
