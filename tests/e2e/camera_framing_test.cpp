// The follow camera shows what is coming: at every kick of a level's winning script, the
// apparatus that kick leads to is already inside the main camera's view; and after a death the
// camera stays above the level's floor.

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/input/tap_script.h"
#include "engine/physics/joint.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "game/gameplay/camera_system.h"
#include "game/gameplay/pillow.h"
#include "game/gameplay/play_manager.h"
#include "game/gameplay/player.h"
#include "game/gameplay/tap.h"
#include "scripted_level.h"
#include "tuned_seed.h"

namespace {

using e2e::ScriptedLevel;
using engine::Vec3;

struct Seen {
    double time = 0.0;
    Vec3 screen{0.0f};
};

// Where the main camera shows each attach point now, in screen pixels (z: depth).
std::map<const engine::Object*, Vec3> AttachPointsOnScreen(engine::Engine& engine) {
    std::map<const engine::Object*, Vec3> seen;
    const engine::render::Camera* camera = engine::render::Camera::Main();
    if (!camera) return seen;
    for (const Core::AttachementPart* part : engine.FindComponents<Core::AttachementPart>())
        seen[&part->Owner()] = camera->WorldToScreenPoint(part->Owner().Position());
    return seen;
}

const engine::Object* Held(engine::Engine& engine, const Core::Player& player) {
    if (!player.isAttached || !player.mainHingeJoint) return nullptr;
    for (const Core::AttachementPart* part : engine.FindComponents<Core::AttachementPart>())
        if (player.mainHingeJoint->connectedBody.Get() == part->spiningPartRigid.Get()) return &part->Owner();
    return nullptr;
}

std::vector<std::string> Catalogue() {
    std::ifstream in(ScriptedLevel::Content() / "resources/SceneManagementData/CoreDatas/GameplayCoreData.json");
    const nlohmann::json data = nlohmann::json::parse(in);
    std::vector<std::string> levels;
    for (const auto& entry : data.at("fields").at("coreProgressions"))
        levels.push_back(entry.at("scene").at("sceneName").get<std::string>());
    return levels;
}

// A kick is a tap while the figure flies free; what it catches next is the apparatus it was for.
TEST(CameraFraming, AtEveryKickTheApparatusItCatchesNextIsAlreadyInView) {
    int checked = 0;
    for (const std::string& level : Catalogue()) {
        SCOPED_TRACE(level);
        ScriptedLevel run(level, e2e::kSeed);
        std::optional<std::pair<double, std::map<const engine::Object*, Vec3>>> lastKick;
        const engine::Object* wasHeld = nullptr;
        const Core::Player* kicker = nullptr;
        for (int frame = 0; frame < 60 * 25; ++frame) {
            Core::PlayManager* manager = Core::PlayManager::IsNull() ? nullptr : &Core::PlayManager::Instance();
            const Core::Player* player = manager ? manager->player.Get() : nullptr;
            const bool flying =
                manager && manager->state == Core::PlayManager::State::Playing && player && !player->isAttached;
            // What the player sees as a tap lands: the frame drawn before it.
            auto before = flying ? AttachPointsOnScreen(run.Engine()) : std::map<const engine::Object*, Vec3>{};
            run.Frame();
            const double now = (frame + 1) * ScriptedLevel::kFrame;
            if (flying && Core::TapBeganThisFrame()) {
                lastKick.emplace(now, std::move(before));
                kicker = player;
            }
            manager = Core::PlayManager::IsNull() ? nullptr : &Core::PlayManager::Instance();
            player = manager ? manager->player.Get() : nullptr;
            if (!player) continue;
            if (player != kicker) lastKick.reset();  // a pillow handed over: that kick's flight is over
            const engine::Object* held = Held(run.Engine(), *player);
            if (held && held != wasHeld && lastKick) {
                const auto found = lastKick->second.find(held);
                ASSERT_NE(found, lastKick->second.end());
                const Vec3 screen = found->second;
                const engine::Vec2 size = engine::render::Camera::ScreenSize();
                EXPECT_TRUE(screen.z > 0.0f && screen.x >= 0.0f && screen.x <= size.x && screen.y >= 0.0f &&
                            screen.y <= size.y)
                    << fmt::format(
                           "the kick at {:.2f} s caught {} at ({:.1f}, {:.1f}), seen then at ({:.0f}, {:.0f}) "
                           "of {:.0f}x{:.0f}",
                           lastKick->first, held->Name(), held->Position().x, held->Position().y, screen.x, screen.y,
                           size.x, size.y);
                ++checked;
                lastKick.reset();
            }
            wasHeld = held;
        }
    }
    // Most scripts kick past the apparatus or reach them from a pillow; some kicks lead to a catch.
    EXPECT_GE(checked, 2) << "kicks that lead to a catch";
}

TEST(CameraFraming, AfterADeathInTheLavaTheCameraStaysAboveTheFloor) {
    ScriptedLevel run("TestLevel", e2e::kSeed, "TestLevel.die.taps");
    float lowest = std::numeric_limits<float>::infinity();
    bool died = false;
    for (int frame = 0; frame < 60 * 25; ++frame) {
        run.Frame();
        if (Core::PlayManager::IsNull()) continue;
        if (Core::PlayManager::Instance().state == Core::PlayManager::State::Failed) died = true;
        if (const engine::render::Camera* camera = engine::render::Camera::Main())
            lowest = std::min(lowest, camera->Owner().Position().y);
    }
    ASSERT_TRUE(died);
    ASSERT_TRUE(std::isfinite(lowest)) << "no main camera was seen";
    const Core::CameraSystem& rig = Core::CameraSystem::Instance();
    EXPECT_GE(lowest, rig.minTargetHeight + rig.followDistance.y - 0.5f);
    EXPECT_GT(lowest, 0.0f) << "the camera never goes below the ground";
}

}  // namespace
