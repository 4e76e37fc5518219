// Every level after the test level, played from its own tap script headless, as a level designer
// starts it (--scene): what each level is built to show happens, the figure dies at the end, and
// the tap after the death asks for one reload. PH_TRACE_LEVEL=1 prints each run's diary.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/physics/joint.h"
#include "engine/physics/rigidbody.h"
#include "game/events/game_events.h"
#include "game/gameplay/hazards.h"
#include "game/gameplay/play_manager.h"
#include "game/gameplay/player.h"
#include "game/framework/setup_problem.h"
#include "scripted_level.h"
#include "tuned_seed.h"

namespace {

using e2e::ScriptedLevel;

constexpr float kFrame = ScriptedLevel::kFrame;

struct LevelRun {
    std::string level;      // the scene the run starts from
    bool died = false;
    int figuresPlayed = 0;  // the first figure and every one a pillow handed over to
    std::set<std::string> caught;  // names of the apparatus bodies caught ("Ring", "Spinner")
    int ringsCaught = 0;           // catches of ring ropes, counted each time
    bool glassShattered = false;
    bool fistFired = false;
    int reloadsAfterDeath = -1;
    std::string diary;
};

LevelRun Play(const std::string& level, uint64_t seed) {
    LevelRun out;
    out.level = level;
    {
        ScriptedLevel run(level, seed);
        Core::Player* previous = nullptr;
        bool wasAttached = false;
        int deathFrame = -1;
        int reloadsAtDeath = 0;
        for (int frame = 0; frame < 60 * 40 && (deathFrame < 0 || frame < deathFrame + 60 * 8); ++frame) {
            run.Frame();
            if (Core::PlayManager::IsNull()) continue;
            Core::PlayManager& manager = Core::PlayManager::Instance();
            if (manager.Owner().GetScene()->Name() != level) continue;  // a reload brought the next level
            Core::Player* current = manager.player.Get();
            if (!current) continue;
            const float t = static_cast<float>(frame + 1) * kFrame;
            if (current != previous) {
                ++out.figuresPlayed;
                out.diary += fmt::format("{:.2f} plays {}\n", t, Core::ObjectPath(current->Owner()));
                previous = current;
                wasAttached = false;
            }
            const bool attached = current->isAttached && current->mainHingeJoint && current->mainHingeJoint->connectedBody;
            if (attached && !wasAttached) {
                engine::Object& body = current->mainHingeJoint->connectedBody->Owner();
                out.caught.insert(body.Name());
                if (body.Name() == "Ring") ++out.ringsCaught;
                out.diary += fmt::format("{:.2f} caught {} of {}\n", t, body.Name(), body.Root().Name());
            }
            if (!attached && wasAttached) out.diary += fmt::format("{:.2f} let go\n", t);
            wasAttached = attached;
            if (!out.glassShattered && run.AnyGlassBroken()) {
                out.glassShattered = true;
                out.diary += fmt::format("{:.2f} glass shattered\n", t);
            }
            if (!out.fistFired && run.AnyFistOpened()) {
                out.fistFired = true;
                out.diary += fmt::format("{:.2f} fist fired\n", t);
            }
            if (deathFrame < 0 && manager.state == Core::PlayManager::State::Failed) {
                out.died = true;
                deathFrame = frame;
                reloadsAtDeath = run.Reloads();
                out.diary += fmt::format("{:.2f} died at ({:.2f}, {:.2f})\n", t, current->Owner().Position().x,
                                         current->Owner().Position().y);
            }
            if (std::getenv("PH_TRACE_LEVEL") && frame % 12 == 0)
                out.diary += fmt::format("  {:.2f} {} ({:.2f}, {:.2f}) hand ({:.2f}, {:.2f})\n", t, current->Owner().Name(),
                                         current->Owner().Position().x, current->Owner().Position().y,
                                         current->attachemnetPoint->Position().x, current->attachemnetPoint->Position().y);
        }
        out.reloadsAfterDeath = deathFrame >= 0 ? run.Reloads() - reloadsAtDeath : -1;
    }
    if (std::getenv("PH_TRACE_LEVEL")) std::printf("%s:\n%s", level.c_str(), out.diary.c_str());
    return out;
}

// What each level is built to show, played under the scripts' tuned seed (e2e::kSeed).
struct LevelPlan {
    std::string level;
    int figures;                   // how many figures get played (pillows that hand over, plus one)
    int ringsCaught;               // ring catches at least
    bool helix;                    // the helix caught
    bool glass;
    bool fist;
};

class LevelPlaysThrough : public ::testing::TestWithParam<LevelPlan> {};

TEST_P(LevelPlaysThrough, FromItsTapScriptToADeathAndOneReload) {
    engine::log::SetPrinting(false);
    const LevelPlan& plan = GetParam();
    const LevelRun run = Play(plan.level, e2e::kSeed);
    EXPECT_EQ(run.figuresPlayed, plan.figures) << run.diary;
    EXPECT_GE(run.ringsCaught, plan.ringsCaught) << run.diary;
    EXPECT_EQ(run.caught.count("Spinner") == 1, plan.helix) << run.diary;
    EXPECT_EQ(run.glassShattered, plan.glass) << run.diary;
    EXPECT_EQ(run.fistFired, plan.fist) << run.diary;
    EXPECT_TRUE(run.died) << run.diary;
    EXPECT_EQ(run.reloadsAfterDeath, 1) << run.diary;

    const LevelRun again = Play(plan.level, e2e::kSeed);
    EXPECT_EQ(again.diary, run.diary) << "the same seed and taps play the same level";
    engine::log::SetPrinting(true);
}

INSTANTIATE_TEST_SUITE_P(Catalogue, LevelPlaysThrough,
                         ::testing::Values(LevelPlan{"Level2", 2, 2, false, false, false},
                                           LevelPlan{"Level3", 2, 1, true, true, false}),
                         [](const auto& info) { return info.param.level; });

}  // namespace
