// Every level played headless from its two tap scripts, as a level designer starts it (--scene):
// <level>.taps wins it on the finish, <level>.die.taps loses it on a hazard. Either way what the
// level is built to show happens, the game flow ends in its win or lose state with the matching
// screen, the playing state is left once with its three events, the progress bar fills as the
// figure goes, and the tap after the end asks for one reload. PH_TRACE_LEVEL=1 prints each diary.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "catalogue.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/physics/joint.h"
#include "engine/physics/rigidbody.h"
#include "game/events/game_events.h"
#include "game/framework/setup_problem.h"
#include "game/gameplay/hazards.h"
#include "game/gameplay/level_finish.h"
#include "game/gameplay/play_manager.h"
#include "game/gameplay/player.h"
#include "game/states/game_states.h"
#include "game/ui/progress_bar.h"
#include "game/ui/ui_screen.h"
#include "pieces.h"
#include "scripted_level.h"
#include "tuned_seed.h"

namespace {

using e2e::ScriptedLevel;

constexpr float kFrame = ScriptedLevel::kFrame;

struct LevelRun {
    std::string level;  // the scene the run starts from
    bool died = false;
    bool won = false;
    bool winFlow = false, loseFlow = false;  // the game flow's state half a second after the end
    bool winScreen = false, failScreen = false;
    std::string leaving;  // the leaving events heard up to half a second after the end
    int winLogLines = 0;
    float barShown = 0.0f;  // the furthest the gameplay screen's bar was drawn filled
    float progressAtEnd = -1.0f;
    int figuresPlayed = 0;         // the first figure and every one a pillow handed over to
    std::set<std::string> caught;  // names of the apparatus bodies caught ("Ring", "Spinner")
    int ringsCaught = 0;           // catches of ring ropes, counted each time
    bool glassShattered = false;
    bool fistFired = false;
    std::set<std::string> used;  // the level's top-level objects caught, handed over to, broken or set off
    int reloadsAfterDeath = -1;
    int problems = 0;  // errors logged: a content problem of the level shows here
    std::string diary;
};

template <class State>
bool FlowIn() {
    Core::GameStateManager* manager = Core::GameStateManager::Instance.Get();
    return manager && dynamic_cast<State*>(manager->currentBehaviour.Get()) != nullptr;
}

bool Shown(engine::Engine& engine, Core::ScreenCode code) {
    for (Core::UIScreen* screen : engine.FindComponents<Core::UIScreen>())
        if (screen->screenCode == code && screen->Owner().ActiveInHierarchy()) return true;
    return false;
}

LevelRun Play(const std::string& level, const std::string& script, uint64_t seed) {
    LevelRun out;
    out.level = level;
    engine::log::Capture capture;
    {
        ScriptedLevel run(level, seed, script);
        Core::Player* previous = nullptr;
        std::map<const Core::Player*, std::string> homes;
        bool wasAttached = false;
        int deathFrame = -1;  // the frame the level ended, won or lost
        int reloadsAtDeath = 0;
        for (int frame = 0; frame < 60 * 40 && (deathFrame < 0 || frame < deathFrame + 60 * 8); ++frame) {
            run.Frame();
            if (deathFrame >= 0 && frame == deathFrame + 30) {
                out.winFlow = FlowIn<Core::GameWinState>();
                out.loseFlow = FlowIn<Core::GameLoseState>();
                out.winScreen = Shown(run.Engine(), Core::ScreenCode::LevelEndWin);
                out.failScreen = Shown(run.Engine(), Core::ScreenCode::LevelEndFail);
                out.leaving = run.Leaving();
                if (auto* progress = run.Engine().FindComponent<Core::LevelProgress>())
                    out.progressAtEnd = progress->Ratio();
            }
            if (Core::PlayManager::IsNull()) continue;
            Core::PlayManager& manager = Core::PlayManager::Instance();
            if (manager.Owner().GetScene()->Name() != level) continue;  // a reload brought the next level
            Core::Player* current = manager.player.Get();
            if (!current) continue;
            const float t = static_cast<float>(frame + 1) * kFrame;
            if (homes.empty())  // a figure leaves its pillow when it takes over: note where each waits
                for (Core::Player* figure : run.Engine().FindComponents<Core::Player>())
                    homes[figure] = figure->Owner().Root().Name();
            if (current != previous) {
                if (previous && homes.count(current)) out.used.insert(homes[current]);
                ++out.figuresPlayed;
                out.diary += fmt::format("{:.2f} plays {}\n", t, Core::ObjectPath(current->Owner()));
                previous = current;
                wasAttached = false;
            }
            const bool attached =
                current->isAttached && current->mainHingeJoint && current->mainHingeJoint->connectedBody;
            if (attached && !wasAttached) {
                engine::Object& body = current->mainHingeJoint->connectedBody->Owner();
                out.caught.insert(body.Name());
                out.used.insert(body.Root().Name());
                if (body.Name() == "Ring") ++out.ringsCaught;
                out.diary += fmt::format("{:.2f} caught {} of {}\n", t, body.Name(), body.Root().Name());
            }
            if (!attached && wasAttached) out.diary += fmt::format("{:.2f} let go\n", t);
            wasAttached = attached;
            for (Core::GlassWall* glass : run.Engine().FindComponents<Core::GlassWall>())
                if (glass->isBroken) out.used.insert(glass->Owner().Root().Name());
            for (Core::FistBox* fist : run.Engine().FindComponents<Core::FistBox>())
                if (fist->isOpened) out.used.insert(fist->Owner().Root().Name());
            if (!out.glassShattered && run.AnyGlassBroken()) {
                out.glassShattered = true;
                out.diary += fmt::format("{:.2f} glass shattered\n", t);
            }
            if (!out.fistFired && run.AnyFistOpened()) {
                out.fistFired = true;
                out.diary += fmt::format("{:.2f} fist fired\n", t);
            }
            for (Core::ProgressBar* bar : run.Engine().FindComponents<Core::ProgressBar>())
                if (bar->id == "LevelProgress") out.barShown = std::max(out.barShown, bar->GetRatio(0));
            if (deathFrame < 0 && manager.state == Core::PlayManager::State::Completed) {
                out.won = true;
                deathFrame = frame;
                reloadsAtDeath = run.Reloads();
                out.diary += fmt::format("{:.2f} won at ({:.2f}, {:.2f})\n", t, current->Owner().Position().x,
                                         current->Owner().Position().y);
            }
            if (deathFrame < 0 && manager.state == Core::PlayManager::State::Failed) {
                out.died = true;
                deathFrame = frame;
                reloadsAtDeath = run.Reloads();
                out.diary += fmt::format("{:.2f} died at ({:.2f}, {:.2f})\n", t, current->Owner().Position().x,
                                         current->Owner().Position().y);
            }
            if (std::getenv("PH_TRACE_LEVEL") && frame % 12 == 0)
                out.diary +=
                    fmt::format("  {:.2f} {} ({:.2f}, {:.2f}) hand ({:.2f}, {:.2f})\n", t, current->Owner().Name(),
                                current->Owner().Position().x, current->Owner().Position().y,
                                current->attachemnetPoint->Position().x, current->attachemnetPoint->Position().y);
        }
        out.reloadsAfterDeath = deathFrame >= 0 ? run.Reloads() - reloadsAtDeath : -1;
    }
    out.winLogLines = capture.Count(Core::GameWinState::kEnterLog);
    out.problems = capture.Count(engine::log::Level::Error);
    if (std::getenv("PH_TRACE_LEVEL")) std::printf("%s (%s):\n%s", level.c_str(), script.c_str(), out.diary.c_str());
    return out;
}

// What each level is built to show, played under the scripts' tuned seed (e2e::kSeed).
struct LevelPlan {
    std::string level;
    std::string script;
    bool wins;        // reaches the finish, else dies on a hazard
    int figures;      // how many figures get played (pillows that hand over, plus one)
    int ringsCaught;  // ring catches at least
    bool helix;       // the helix caught
    bool glass;
    bool fist;
};

class LevelPlaysThrough : public ::testing::TestWithParam<LevelPlan> {};

TEST_P(LevelPlaysThrough, FromItsTapScriptToItsEndAndOneReload) {
    engine::log::SetPrinting(false);
    const LevelPlan& plan = GetParam();
    const LevelRun run = Play(plan.level, plan.script, e2e::kSeed);
    EXPECT_EQ(run.problems, 0) << "the level loads and plays without a content problem";
    EXPECT_EQ(run.figuresPlayed, plan.figures) << run.diary;
    EXPECT_GE(run.ringsCaught, plan.ringsCaught) << run.diary;
    EXPECT_EQ(run.caught.count("Spinner") == 1, plan.helix) << run.diary;
    EXPECT_EQ(run.glassShattered, plan.glass) << run.diary;
    EXPECT_EQ(run.fistFired, plan.fist) << run.diary;
    EXPECT_EQ(run.won, plan.wins) << run.diary;
    EXPECT_EQ(run.died, !plan.wins) << run.diary;
    if (plan.wins) {
        for (const std::string& piece : e2e::SignaturePieces(ScriptedLevel::Content(), plan.level))
            EXPECT_EQ(run.used.count(piece), 1u) << "the win uses the level's piece " << piece << "\n" << run.diary;
    }
    EXPECT_EQ(run.winFlow, plan.wins);
    EXPECT_EQ(run.loseFlow, !plan.wins);
    EXPECT_EQ(run.winScreen, plan.wins);
    EXPECT_EQ(run.failScreen, !plan.wins);
    EXPECT_EQ(run.winLogLines, plan.wins ? 1 : 0);
    EXPECT_EQ(run.leaving, "LPG") << "the playing state is left once, at the end, with its three events in order";
    // The bar follows the figure: well on its way by the end; full only for the win.
    EXPECT_GT(run.barShown, 0.6f);
    if (plan.wins) {
        EXPECT_FLOAT_EQ(run.progressAtEnd, 1.0f);
    } else {
        EXPECT_GT(run.progressAtEnd, 0.6f);
        EXPECT_LT(run.progressAtEnd, 1.0f);
    }
    EXPECT_LE(run.barShown, run.progressAtEnd + 1e-3f) << "the bar never runs ahead of the figure";
    EXPECT_EQ(run.reloadsAfterDeath, 1) << run.diary;

    const LevelRun again = Play(plan.level, plan.script, e2e::kSeed);
    EXPECT_EQ(again.diary, run.diary) << "the same seed and taps play the same level";
    engine::log::SetPrinting(true);
}

const LevelPlan kPlans[] = {
    // level, script, wins, figures, rings caught, helix, glass, fist
    {"Level1", "Level1.taps", true, 1, 1, false, false, false},
    {"Level1", "Level1.die.taps", false, 1, 1, false, false, false},
    {"Level2", "Level2.taps", true, 1, 1, true, false, false},
    {"Level2", "Level2.die.taps", false, 1, 1, true, false, false},
    {"Level3", "Level3.taps", true, 1, 1, false, true, false},
    {"Level3", "Level3.die.taps", false, 1, 1, false, true, false},
    {"Level4", "Level4.taps", true, 2, 1, false, false, false},
    {"Level4", "Level4.die.taps", false, 2, 1, false, false, false},
    {"Level5", "Level5.taps", true, 2, 1, false, false, false},
    {"Level5", "Level5.die.taps", false, 2, 1, false, false, false},
    {"Level6", "Level6.taps", true, 1, 2, false, true, false},
    {"Level6", "Level6.die.taps", false, 1, 1, false, false, false},
    {"Level7", "Level7.taps", true, 2, 1, false, false, false},
    {"Level7", "Level7.die.taps", false, 2, 1, false, false, false},
    {"Level8", "Level8.taps", true, 2, 1, false, false, false},
    {"Level8", "Level8.die.taps", false, 2, 1, false, false, false},
    {"Level9", "Level9.taps", true, 2, 1, false, false, false},
    {"Level9", "Level9.die.taps", false, 2, 1, false, false, false},
    {"Level10", "Level10.taps", true, 2, 1, false, false, false},
    {"Level10", "Level10.die.taps", false, 2, 1, false, false, false},
    {"Level11", "Level11.taps", true, 2, 1, false, false, false},
    {"Level11", "Level11.die.taps", false, 2, 1, false, false, false},
    {"Level12", "Level12.taps", true, 1, 0, false, true, false},
    {"Level12", "Level12.die.taps", false, 1, 0, false, true, false},
    {"Level13", "Level13.taps", true, 1, 1, false, true, false},
    {"Level13", "Level13.die.taps", false, 1, 1, false, true, false},
    {"Level14", "Level14.taps", true, 1, 1, false, true, false},
    {"Level14", "Level14.die.taps", false, 1, 1, false, true, false},
    {"Level15", "Level15.taps", true, 1, 1, false, true, false},
    {"Level15", "Level15.die.taps", false, 1, 1, false, true, false},
    {"Level16", "Level16.taps", true, 1, 1, false, true, false},
    {"Level16", "Level16.die.taps", false, 1, 1, false, true, false},
    // The tests' own level, outside the catalogue.
    {"TestLevel", "TestLevel.taps", true, 2, 1, true, true, true},
    {"TestLevel", "TestLevel.die.taps", false, 2, 1, true, true, true},
};

INSTANTIATE_TEST_SUITE_P(Catalogue, LevelPlaysThrough, ::testing::ValuesIn(kPlans),
                         [](const auto& info) { return info.param.level + (info.param.wins ? "Won" : "Lost"); });

// The table above covers the catalogue: every level players meet has its won and its lost row.
TEST(LevelPlans, EveryLevelOfTheCatalogueHasAWinningAndALosingRow) {
    const std::vector<std::string> catalogue = e2e::Catalogue();
    EXPECT_GE(catalogue.size(), 16u);
    for (const std::string& level : catalogue) {
        int won = 0, lost = 0;
        for (const LevelPlan& plan : kPlans)
            if (plan.level == level) ++(plan.wins ? won : lost);
        EXPECT_EQ(won, 1) << level;
        EXPECT_EQ(lost, 1) << level;
    }
    std::vector<std::string> planned;
    for (const LevelPlan& plan : kPlans) planned.push_back(plan.level);
    planned.erase(std::unique(planned.begin(), planned.end()), planned.end());
    std::vector<std::string> expected = catalogue;
    expected.push_back("TestLevel");
    EXPECT_EQ(planned, expected) << "the rows follow the catalogue's order, the tests' own level last";
}

}  // namespace
