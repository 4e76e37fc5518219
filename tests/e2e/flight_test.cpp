// The flight as a player sees it, on every level of the catalogue: the figure stays on the course
// plane whatever the taps, so a hazard or the finish can be as deep as it is drawn, and they are.

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <array>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "catalogue.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "game/gameplay/hazards.h"
#include "game/gameplay/level_finish.h"
#include "level_bot.h"
#include "scripted_level.h"
#include "tuned_seed.h"

namespace {

using engine::Vec3;

class EveryLevel : public ::testing::TestWithParam<std::string> {
protected:
    EveryLevel() { engine::log::SetPrinting(false); }
    ~EveryLevel() override { engine::log::SetPrinting(true); }
};

// The shipped scripts and random ones of quick kicks and long glides, each under a seed of its own.
TEST_P(EveryLevel, TheFigureKeepsToTheCoursePlaneAndNeverDiesOnTheBounds) {
    const std::string& level = GetParam();
    e2e::LevelBot bot;
    struct Trial {
        std::string name;
        std::vector<double> taps;
        uint64_t seed;
    };
    std::vector<Trial> trials;
    for (const char* suffix : {".taps", ".die.taps"})
        trials.push_back(
            {level + suffix, e2e::LevelBot::LoadTaps(bot.DefaultContent() / "scripts" / (level + suffix)), e2e::kSeed});
    std::mt19937_64 random(77);
    for (uint64_t i = 0; i < 8; ++i)
        trials.push_back({fmt::format("random script {}", i), e2e::LevelBot::RandomTaps(random, 0.5), 300 + i});
    for (const Trial& trial : trials) {
        SCOPED_TRACE(trial.name);
        const e2e::BotRun run = bot.Play(level, trial.seed, trial.taps);
        EXPECT_LT(run.mainOffPlane, 0.01f) << "the main body is held to the plane";
        EXPECT_LT(run.limbsOffPlane, 0.5f) << "the other bodies hang within their reach of it";
        EXPECT_FALSE(run.died && run.leftBounds) << "died on the level's bounds at " << run.endTime << " s";
    }
}

struct Box {
    Vec3 min{1e9f}, max{-1e9f};
    void Add(Vec3 p) {
        min = glm::min(min, p);
        max = glm::max(max, p);
    }
    bool Valid() const { return min.x <= max.x; }
};

// The world box of `local`'s corners as `object` places them.
void AddCorners(Box& box, const engine::Object& object, Vec3 localMin, Vec3 localMax) {
    for (int corner = 0; corner < 8; ++corner)
        box.Add(object.TransformPoint(Vec3(corner & 1 ? localMax.x : localMin.x, corner & 2 ? localMax.y : localMin.y,
                                           corner & 4 ? localMax.z : localMin.z)));
}

Box Drawn(const engine::Object& root) {
    Box box;
    std::vector<engine::render::MeshRenderer*> meshes;
    root.GetComponentsInChildren(meshes);
    for (const engine::render::MeshRenderer* renderer : meshes)
        if (const auto mesh = renderer->GetMesh())
            AddCorners(box, renderer->Owner(), mesh->BoundsMin(), mesh->BoundsMax());
    return box;
}

// A hazard's or the finish's collider reaches no further than its look, give or take a margin, on
// any axis: where the player sees nothing, nothing kills or wins.
TEST_P(EveryLevel, HazardsAndTheFinishAreNoBiggerThanTheyAreDrawn) {
    constexpr float kMargin = 0.25f;
    e2e::ScriptedLevel run(GetParam(), e2e::kSeed);
    for (int frame = 0; frame < 10; ++frame) run.Frame();
    std::vector<const engine::Object*> pieces;
    for (auto* c : run.Engine().FindComponents<Core::KillPlayerOnCollides>()) pieces.push_back(&c->Owner());
    for (auto* c : run.Engine().FindComponents<Core::KillPlayerOnTrigger>()) pieces.push_back(&c->Owner());
    for (auto* c : run.Engine().FindComponents<Core::LevelFinish>()) pieces.push_back(&c->Owner());
    ASSERT_GE(pieces.size(), 3u) << "lava, spikes and a finish at least";
    for (const engine::Object* piece : pieces) {
        SCOPED_TRACE(piece->Name());
        const Box drawn = Drawn(*piece);
        ASSERT_TRUE(drawn.Valid()) << "nothing is drawn";
        for (const auto* box : piece->GetComponents<engine::physics::BoxCollider>()) {
            Box collider;
            AddCorners(collider, *piece, box->center - box->size * 0.5f, box->center + box->size * 0.5f);
            for (int axis = 0; axis < 3; ++axis) {
                EXPECT_GE(collider.min[axis], drawn.min[axis] - kMargin) << "axis " << axis;
                EXPECT_LE(collider.max[axis], drawn.max[axis] + kMargin) << "axis " << axis;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Catalogue, EveryLevel, ::testing::ValuesIn(e2e::Catalogue()),
                         [](const auto& info) { return info.param; });

}  // namespace
