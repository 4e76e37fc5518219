// The follow camera keeps the whole figure in view and shows what is coming, on the screens of
// phones held upright: at every frame of play each body part of the figure is inside the main
// camera's view with a margin; at every kick the next apparatus ahead within reach is in view, and
// the apparatus a kick leads to is; at every frame the parts of a moving hazard near ahead are in
// view as they turn or slide, and a chaser gaining from behind once near; and after a death the
// camera stays above the level's floor.

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "catalogue.h"
#include "centre_taps.h"
#include "engine/input/input.h"
#include "engine/input/tap_script.h"
#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "game/behaviours/followers.h"
#include "game/behaviours/object_effects.h"
#include "game/behaviours/transform_tweener.h"
#include "game/gameplay/camera_system.h"
#include "game/gameplay/hazards.h"
#include "game/gameplay/level_finish.h"
#include "game/gameplay/pillow.h"
#include "game/gameplay/play_manager.h"
#include "game/gameplay/player.h"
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

// How far a kick can carry the figure, metres: the camera must show what lies within.
constexpr float kReach = 10.0f;
// Seconds after the launch before a tap is counted as a kick that must find its apparatus in view.
constexpr double kTurnToTheFlight = 0.2;
// The share of the screen's height at the top that the gameplay screen's bar covers, at most.
constexpr float kTopBar = 0.15f;

struct Shape {
    const char* name;
    engine::Vec2 pixels;
};
constexpr Shape kShapes[] = {
    {"9:16", {720, 1280}}, {"9:19.5", {390, 844}}, {"3:4", {768, 1024}}, {"16:9 window", {1920, 1080}}};

// Kicks as a player might: some quick, most a breath apart.
engine::input::TapScript RandomKicks(uint64_t seed) {
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<double> gap(0.25, 1.4);
    std::vector<double> times;
    for (double t = 0.5; t < 24.0; t += gap(random)) times.push_back(t);
    return e2e::CentreTaps(times, fmt::format("random kicks {}", seed));
}

// The script with every tap after the launch `seconds` later: the figure hangs on longer where the
// script's first kick found it.
engine::input::TapScript Dawdled(engine::input::TapScript script, double seconds) {
    for (size_t i = 1; i < script.actions.size(); ++i) script.actions[i].time += seconds;
    script.origin += fmt::format(" with its kicks {:.1f} s late", seconds);
    return script;
}

// Inside the screen, `margin` pixels clear of each edge (`top` of the top one), and in front of the
// camera.
bool OnScreen(Vec3 screen, engine::Vec2 size, float margin, float top = -1.0f) {
    if (top < 0.0f) top = margin;
    return screen.z > 0.0f && screen.x >= margin && screen.x <= size.x - margin && screen.y >= margin &&
           screen.y <= size.y - top;
}

// The figure's parts, each a ball of the given radius about its centre, all inside the view with
// `margin` (a fraction of the screen) to spare.
std::optional<std::string> PartOutOfView(const Core::Player& figure, float radius, float margin, float top) {
    const engine::render::Camera* camera = engine::render::Camera::Main();
    if (!camera) return "no main camera";
    const engine::Vec2 size = engine::render::Camera::ScreenSize();
    const engine::Object& eye = camera->Owner();
    std::vector<Core::BodyPart*> parts;
    figure.Owner().GetComponentsInChildren(parts);
    if (parts.size() < 10) return fmt::format("only {} body parts", parts.size());
    for (const Core::BodyPart* part : parts) {
        const Vec3 centre = part->Owner().Position();
        for (const Vec3 side :
             {Vec3(0.0f), eye.Right() * radius, -eye.Right() * radius, eye.Up() * radius, -eye.Up() * radius}) {
            const Vec3 screen = camera->WorldToScreenPoint(centre + side);
            if (!OnScreen(screen, size, margin * std::min(size.x, size.y), top * size.y))
                return fmt::format("{} at ({:.2f}, {:.2f}) shows at ({:.0f}, {:.0f}) of {:.0f}x{:.0f}",
                                   part->Owner().Name(), centre.x, centre.y, screen.x, screen.y, size.x, size.y);
        }
    }
    return std::nullopt;
}

// The next apparatus ahead of the figure that it can reach: a ring's or helix's catch point, a
// pillow, a window's glass or the finish's pad, past its hips along x, not the one in its hands, within `reach`; the
// nearest along x.
const engine::Object* NextReachable(engine::Engine& engine, const Core::Player& figure, float reach) {
    const Vec3 hips = figure.hipsRigidBody->Owner().Position();
    const engine::Object* held = Held(engine, figure);
    std::vector<const engine::Object*> candidates;
    for (const Core::AttachementPart* part : engine.FindComponents<Core::AttachementPart>())
        if (&part->Owner() != held) candidates.push_back(&part->Owner());
    for (const Core::Pillow* pillow : engine.FindComponents<Core::Pillow>()) candidates.push_back(&pillow->Owner());
    for (const Core::LevelFinish* finish : engine.FindComponents<Core::LevelFinish>())
        candidates.push_back(&finish->Owner());
    for (const Core::GlassWall* glass : engine.FindComponents<Core::GlassWall>())
        if (!glass->isBroken) candidates.push_back(&glass->Owner());
    const engine::Object* next = nullptr;
    for (const engine::Object* candidate : candidates) {
        const Vec3 at = candidate->Position();
        if (at.x < hips.x + 0.5f || glm::length(at - hips) > reach) continue;
        if (!next || at.x < next->Position().x) next = candidate;
    }
    return next;
}

// A thing that turns, slides or chases with a part that kills the figure, found by its components.
struct MovingHazard {
    const engine::Object* moved = nullptr;
    std::vector<const engine::physics::Collider*> killing;
    float lastX = 0.0f;  // where `moved` was along x the frame before
};

std::vector<MovingHazard> MovingHazards(engine::Engine& engine) {
    std::vector<const engine::Object*> moved;
    for (const Core::RotatorObject* c : engine.FindComponents<Core::RotatorObject>()) moved.push_back(&c->Owner());
    for (const Core::TransformTweener* c : engine.FindComponents<Core::TransformTweener>())
        moved.push_back(&c->Owner());
    for (const Core::Pursuer* c : engine.FindComponents<Core::Pursuer>()) moved.push_back(&c->Owner());
    std::vector<MovingHazard> hazards;
    for (const engine::Object* object : moved) {
        MovingHazard hazard{object, {}, object->Position().x};
        std::vector<Core::KillPlayerOnCollides*> killers;
        object->GetComponentsInChildren(killers);
        for (const Core::KillPlayerOnCollides* killer : killers)
            for (const engine::physics::Collider* collider : killer->Owner().GetComponents<engine::physics::Collider>())
                hazard.killing.push_back(collider);
        if (!hazard.killing.empty()) hazards.push_back(std::move(hazard));
    }
    return hazards;
}

// The corners of a killing box in the plane of play (world space).
std::vector<Vec3> Corners(const engine::physics::Collider& collider) {
    const engine::physics::ShapeDesc shape = collider.Describe();
    std::vector<Vec3> corners;
    for (const float x : {-0.5f, 0.5f})
        for (const float y : {-0.5f, 0.5f})
            corners.push_back(collider.Owner().TransformPoint(shape.center + Vec3(x, y, 0.0f) * shape.size));
    return corners;
}

// The point of a killing box nearest to `from`.
Vec3 NearestOf(const engine::physics::Collider& collider, Vec3 from) {
    const engine::physics::ShapeDesc shape = collider.Describe();
    const engine::Object& owner = collider.Owner();
    return owner.TransformPoint(glm::clamp(owner.InverseTransformPoint(from), shape.center - 0.5f * shape.size,
                                           shape.center + 0.5f * shape.size));
}

struct Tally {
    int frames = 0;
    int kicks = 0;
    int aheadChecked = 0;
    int hazardFrames = 0;  // frames with a moving hazard near ahead, its killing parts checked
    int chaseFrames = 0;   // frames with a chaser gaining near behind, checked
};

// How near the hips (metres) what a moving hazard can hit with must show, by screen shape: the rig
// frames beside the figure only what fits within its reach, less on the narrowest phones.
struct HazardSeen {
    float nearest;  // the nearest point of each killing part this near
    float whole;    // every corner of the killing parts once one is this near; 0: not checked
    float chaser;   // a chaser gaining from behind this near,
    float span;     // when it and the next apparatus in reach lie within this many metres along x
};
HazardSeen Seen(const Shape& shape) {
    const float aspect = shape.pixels.x / shape.pixels.y;
    // A cross 14 m across beside the figure is wider than a phone held upright shows from the rig's reach.
    if (aspect < 0.5f) return {6.0f, 0.0f, 8.0f, 9.0f};
    if (aspect < 0.7f) return {10.0f, 0.0f, 10.0f, 11.0f};
    return {10.0f, 8.0f, 10.0f, 16.0f};
}

// Plays one script at one screen shape and checks every frame of play and every kick.
void PlayAndWatch(const std::string& level, engine::input::TapScript taps, const Shape& shape, Tally& tally) {
    SCOPED_TRACE(fmt::format("{} {} at {}", level, taps.origin, shape.name));
    ScriptedLevel run(level, e2e::kSeed, std::move(taps));
    run.Engine().SetScreenSize(shape.pixels);
    std::vector<MovingHazard> hazards;
    int faults = 0;
    double launched = -1.0;
    for (int frame = 0; frame < 60 * 25 && faults < 3; ++frame) {
        const double now = frame * ScriptedLevel::kFrame;
        Core::PlayManager* manager = Core::PlayManager::IsNull() ? nullptr : &Core::PlayManager::Instance();
        // The level's own play is watched; what comes after its end is another level's.
        if (manager && (manager->state == Core::PlayManager::State::Completed ||
                        manager->state == Core::PlayManager::State::Failed))
            break;
        const Core::Player* player = manager ? manager->player.Get() : nullptr;
        const bool inPlay = manager && player && player->isAlive && player->isStarted &&
                            (manager->state == Core::PlayManager::State::Playing ||
                             manager->state == Core::PlayManager::State::Jumping);
        // What the player sees as a tap lands: the frame drawn before it.
        const engine::Object* ahead = nullptr;
        Vec3 aheadOnScreen{0.0f};
        // A kick is a tap once the figure flies; taps before it was launched are the start's, and the
        // launch itself carries the figure to the first ring, so the view has a moment to turn to it.
        if (inPlay && manager->state == Core::PlayManager::State::Playing && launched < 0.0) launched = now;
        const bool flying = launched >= 0.0 && now >= launched + kTurnToTheFlight && inPlay;
        if (flying) {
            ahead = NextReachable(run.Engine(), *player, kReach);
            if (ahead) aheadOnScreen = engine::render::Camera::Main()->WorldToScreenPoint(ahead->Position());
        }
        run.Frame();
        if (flying && engine::input::Input::TapBeganThisFrame()) {
            ++tally.kicks;
            if (ahead) {
                ++tally.aheadChecked;
                const engine::Vec2 size = engine::render::Camera::ScreenSize();
                EXPECT_TRUE(OnScreen(aheadOnScreen, size, 0.0f)) << fmt::format(
                    "the kick at {:.2f} s: {} at ({:.1f}, {:.1f}) was at ({:.0f}, {:.0f}) of {:.0f}x{:.0f}", now,
                    ahead->Name(), ahead->Position().x, ahead->Position().y, aheadOnScreen.x, aheadOnScreen.y, size.x,
                    size.y);
                faults += OnScreen(aheadOnScreen, size, 0.0f) ? 0 : 1;
            }
        }
        manager = Core::PlayManager::IsNull() ? nullptr : &Core::PlayManager::Instance();
        player = manager ? manager->player.Get() : nullptr;
        if (!manager || !player || !player->isAlive || !player->isStarted ||
            (manager->state != Core::PlayManager::State::Playing &&
             manager->state != Core::PlayManager::State::Jumping))
            continue;
        ++tally.frames;
        // The top band is the screen's level plate and progress bar: nothing of the figure goes under it.
        if (const auto out = PartOutOfView(*player, 0.2f, 0.02f, kTopBar)) {
            ADD_FAILURE() << fmt::format("at {:.2f} s: {}", now + ScriptedLevel::kFrame, *out);
            ++faults;
        }
        // A moving hazard near ahead shows each frame wherever it has moved, so over its turns or
        // slides the whole of its sweep is seen; a chaser gaining from behind shows once near.
        if (hazards.empty()) hazards = MovingHazards(run.Engine());
        const Vec3 hips = player->hipsRigidBody->Owner().Position();
        const engine::render::Camera* camera = engine::render::Camera::Main();
        const engine::Vec2 size = engine::render::Camera::ScreenSize();
        const HazardSeen seen = Seen(shape);
        const auto shown = [&](Vec3 point, const MovingHazard& hazard, const engine::physics::Collider& part) {
            const Vec3 screen = camera->WorldToScreenPoint(point);
            if (OnScreen(screen, size, 0.0f)) return true;
            ADD_FAILURE() << fmt::format(
                "at {:.2f} s {} of {} at ({:.1f}, {:.1f}), {:.1f} m from the hips, shows at "
                "({:.0f}, {:.0f}) of {:.0f}x{:.0f}",
                now, part.Owner().Name(), hazard.moved->Name(), point.x, point.y, glm::length(point - hips), screen.x,
                screen.y, size.x, size.y);
            ++faults;
            return false;
        };
        for (MovingHazard& hazard : hazards) {
            const float advanced = hazard.moved->Position().x - hazard.lastX;
            hazard.lastX = hazard.moved->Position().x;
            float nearest = std::numeric_limits<float>::infinity();
            float farX = -std::numeric_limits<float>::infinity();
            for (const engine::physics::Collider* part : hazard.killing) {
                nearest = std::min(nearest, glm::length(NearestOf(*part, hips) - hips));
                for (const Vec3 corner : Corners(*part)) farX = std::max(farX, corner.x);
            }
            if (advanced > 1e-4f && farX < hips.x) {
                // The next apparatus the camera holds in view comes first: the chaser shows beside it
                // where both fit.
                const engine::Object* next =
                    NextReachable(run.Engine(), *player, Core::CameraSystem::Instance().holdAheadDistance);
                const float ahead = std::max(hips.x, next ? next->Position().x : hips.x);
                if (nearest > seen.chaser || ahead - farX > seen.span) continue;
                ++tally.chaseFrames;
                for (const engine::physics::Collider* part : hazard.killing)
                    if (glm::length(NearestOf(*part, hips) - hips) <= seen.chaser)
                        shown(NearestOf(*part, hips), hazard, *part);
            } else if (advanced <= 1e-4f && farX >= hips.x && nearest <= seen.nearest) {
                ++tally.hazardFrames;
                for (const engine::physics::Collider* part : hazard.killing) {
                    const Vec3 near = NearestOf(*part, hips);
                    if (glm::length(near - hips) <= seen.nearest && !shown(near, hazard, *part)) break;
                    if (nearest > seen.whole) continue;
                    bool all = true;
                    for (const Vec3 corner : Corners(*part)) all = all && shown(corner, hazard, *part);
                    if (!all) break;
                }
            }
        }
    }
}

TEST(CameraFraming, TheWholeFigureStaysInViewAndTheNextApparatusShowsAtEachKick) {
    Tally tally;
    uint64_t seed = 1;
    for (const std::string& level : e2e::Catalogue()) {
        for (const Shape& shape : kShapes) {
            PlayAndWatch(level, engine::input::LoadTapScript(ScriptedLevel::Content() / "scripts" / (level + ".taps")),
                         shape, tally);
            PlayAndWatch(level, RandomKicks(seed++), shape, tally);
        }
    }
    // Hanging on the first ring a while, the figure lets Level11's wall of spikes close in from behind.
    for (const Shape& shape : kShapes)
        PlayAndWatch("Level11",
                     Dawdled(engine::input::LoadTapScript(ScriptedLevel::Content() / "scripts" / "Level11.taps"), 2.0),
                     shape, tally);
    EXPECT_GT(tally.frames, 60 * 13 * 6) << "frames of play watched";
    EXPECT_GT(tally.aheadChecked, tally.kicks / 5) << "kicks with an apparatus ahead in reach, of " << tally.kicks;
    EXPECT_GT(tally.hazardFrames, 60 * 4) << "frames with a moving hazard near ahead";
    EXPECT_GT(tally.chaseFrames, 60) << "frames with a chaser gaining near behind";
}

// A kick is a tap while the figure flies free; what it catches next is the apparatus it was for.
TEST(CameraFraming, AtEveryKickTheApparatusItCatchesNextIsAlreadyInView) {
    int checked = 0;
    for (const std::string& level : e2e::Catalogue()) {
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
            if (flying && engine::input::Input::TapBeganThisFrame()) {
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
    float lowestAfterDeath = std::numeric_limits<float>::infinity();
    double diedAt = -1.0;
    for (int frame = 0; frame < 60 * 25; ++frame) {
        run.Frame();
        if (Core::PlayManager::IsNull()) continue;
        const double now = (frame + 1) * ScriptedLevel::kFrame;
        if (Core::PlayManager::Instance().state == Core::PlayManager::State::Failed && diedAt < 0.0) diedAt = now;
        if (diedAt >= 0.0 && Core::PlayManager::Instance().state == Core::PlayManager::State::WaitToStart) break;
        if (const engine::render::Camera* camera = engine::render::Camera::Main()) {
            lowest = std::min(lowest, camera->Owner().Position().y);
            // The view takes a second to rise from where it followed the fall.
            if (diedAt >= 0.0 && now > diedAt + 1.0)
                lowestAfterDeath = std::min(lowestAfterDeath, camera->Owner().Position().y);
        }
    }
    ASSERT_GE(diedAt, 0.0) << "the script dies";
    ASSERT_TRUE(std::isfinite(lowestAfterDeath)) << "no main camera was seen after the death";
    float lavaTop = -std::numeric_limits<float>::infinity();
    for (const Core::KillPlayerOnTrigger* lava : run.Engine().FindComponents<Core::KillPlayerOnTrigger>())
        lavaTop = std::max(lavaTop, lava->Owner().Position().y + 0.5f * lava->Owner().LossyScale().y);
    ASSERT_TRUE(std::isfinite(lavaTop)) << "the level has its lava";
    EXPECT_GT(lowest, lavaTop + 1.0f) << "following the fall, the camera stays above the lava";
    const Core::CameraSystem& rig = Core::CameraSystem::Instance();
    EXPECT_GE(lowestAfterDeath, rig.minTargetHeight + rig.followDistance.y - 0.5f)
        << "once the figure is gone, the view rises to its floor and stays there";
}

}  // namespace
