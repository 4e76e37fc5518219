// The test level played from its tap script through the whole game, beside raw Bullet stepping of
// the same bodies and constraints for the same number of physics steps, interleaved frame by frame
// so a busy machine slows both alike. The raw world is mirrored from the level once it is up, and
// again whenever the level's colliders, bodies or hinges change (coins taken, a glass wall broken
// into shards). Before its steps it takes every body's pose, velocities and sleep from the game,
// untimed, so it flies, collides and rests as the level does rather than lying still. The script's
// taps on the win screen are left out, so the level stands for all sixty seconds of game time (won
// at about 16 s, then its win screen) and no loading of the next one, which the raw world has no
// counterpart for, is counted. Prints both, their ratio and the peak memory of the process: first
// for the play itself, from the frame of the first tap to the one that reaches the finish, where
// the figure flies and collides, then for all sixty seconds, most of which are a resting world
// behind the win screen.

#include <btBulletDynamicsCommon.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <vector>

#include "app/systems.h"
#include "engine/content/content_source.h"
#include "engine/content/registry.h"
#include "engine/content/resources.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/script_source.h"
#include "engine/input/tap_script.h"
#include "engine/physics/collider.h"
#include "engine/physics/internal/world_state.h"
#include "engine/physics/joint.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/storage/persistent_path.h"
#include "game/gameplay/play_manager.h"
#include "game/persistence/save_utility.h"
#include "game/registration.h"
#include "game/startup/game_start_initializer_in_editor.h"

static_assert(sizeof(btScalar) == 4, "Bullet must be the single-precision build");

namespace {

namespace fs = std::filesystem;
namespace physics = engine::physics;
using Clock = std::chrono::steady_clock;

const fs::path kContent = fs::path(PH_SOURCE_DIR) / "content";
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kFrames = 60 * 60;
constexpr double kLastPlayTap = 18.0;  // the finish is reached at about 16.1 s

btVector3 Bt(engine::Vec3 v) { return {v.x, v.y, v.z}; }
btQuaternion Bt(engine::Quat q) { return {q.x, q.y, q.z, q.w}; }
btTransform PoseOf(const engine::Object& o) { return btTransform(Bt(o.Rotation()), Bt(o.Position())); }

// The engine's own broadphase groups, masks and pair filter.
using physics::detail::kBodyTrigger;
using physics::detail::kDynamicSolid;
using physics::detail::kKinematicSolid;
using physics::detail::kStaticSolid;
using physics::detail::kStaticTrigger;
using physics::detail::MaskOf;

// The level's bodies, colliders and hinges rebuilt straight on Bullet: no objects, no sync, no
// callbacks, no gameplay. It asks Bullet for the same collision work as the engine does: the same
// groups and masks, no pairs within a body, triggers as objects of their own that follow their
// body, the same friction, sleep thresholds and activation states.
struct RawWorld {
    physics::PhysicsSettings settings;
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    physics::detail::OverlapFilter filter;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    std::vector<std::unique_ptr<btTypedConstraint>> constraints;
    std::map<const physics::Rigidbody*, btRigidBody*> bodies;
    std::vector<std::pair<engine::Ref<const physics::Rigidbody>, btRigidBody*>> followed;
    struct Trigger {
        const physics::Rigidbody* owner;
        btCollisionObject* object;
        btTransform inBody;
        btRigidBody* body = nullptr;  // once the bodies are made
    };
    std::vector<Trigger> triggers;

    explicit RawWorld(engine::Engine& engine) {
        world.getPairCache()->setOverlapFilterCallback(&filter);
        world.getSolverInfo().m_numIterations = settings.solverIterations;
        world.setGravity(Bt(settings.gravity));
        std::map<const physics::Rigidbody*, btCompoundShape*> compounds;
        for (physics::Rigidbody* rb : engine.FindComponents<physics::Rigidbody>()) {
            if (!rb->IsActiveAndEnabled()) continue;
            shapes.push_back(std::make_unique<btCompoundShape>());
            compounds[rb] = static_cast<btCompoundShape*>(shapes.back().get());
        }
        for (physics::Collider* c : engine.FindComponents<physics::Collider>()) {
            if (!c->IsActiveAndEnabled()) continue;
            const physics::ShapeDesc d = c->Describe();
            btCollisionShape* shape = ShapeOf(*c);
            const btTransform pose =
                PoseOf(c->Owner()) * btTransform(btQuaternion::getIdentity(), Bt(d.center * c->Owner().LossyScale()));
            physics::Rigidbody* owner = c->AttachedRigidbody();
            if (owner && !compounds.count(owner)) continue;
            if (owner && !d.isTrigger) {
                compounds[owner]->addChildShape(PoseOf(owner->Owner()).inverse() * pose, shape);
                continue;
            }
            auto object = std::make_unique<btCollisionObject>();
            object->setCollisionShape(shape);
            object->setWorldTransform(pose);
            object->setFriction(settings.friction);
            object->setRestitution(settings.restitution);
            int group = kStaticSolid;
            if (d.isTrigger) {
                object->setCollisionFlags(object->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
                group = owner ? kBodyTrigger : kStaticTrigger;
            }
            world.addCollisionObject(object.get(), group, MaskOf(group));
            object->forceActivationState(d.isTrigger ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
            if (owner) triggers.push_back({owner, object.get(), PoseOf(owner->Owner()).inverse() * pose});
            objects.push_back(std::move(object));
        }
        int id = 0;
        for (auto& [rb, compound] : compounds) {
            const float mass = rb->isKinematic ? 0.0f : rb->mass;
            btVector3 inertia(0, 0, 0);
            if (mass > 0 && compound->getNumChildShapes() > 0) compound->calculateLocalInertia(mass, inertia);
            btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, compound, inertia);
            info.m_startWorldTransform = PoseOf(rb->Owner());
            info.m_friction = settings.friction;
            info.m_restitution = settings.restitution;
            info.m_linearSleepingThreshold = settings.sleepLinearVelocity;
            info.m_angularSleepingThreshold = settings.sleepAngularVelocity;
            auto body = std::make_unique<btRigidBody>(info);
            body->setUserIndex2(++id);
            const int group = rb->isKinematic ? kKinematicSolid : kDynamicSolid;
            if (rb->isKinematic)
                body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            if (!rb->useGravity) body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
            world.addRigidBody(body.get(), group, MaskOf(group));
            if (!rb->useGravity) body->setGravity(btVector3(0, 0, 0));
            if (rb->isKinematic) body->forceActivationState(DISABLE_DEACTIVATION);
            bodies[rb] = body.get();
            followed.emplace_back(rb, body.get());
            objects.push_back(std::move(body));
        }
        for (Trigger& t : triggers) {
            t.body = bodies[t.owner];
            t.object->setUserIndex2(t.body->getUserIndex2());  // no pairs with its own body
        }
        for (physics::HingeJoint* j : engine.FindComponents<physics::HingeJoint>()) {
            if (!j->IsActiveAndEnabled()) continue;
            physics::Rigidbody* a = j->Body();
            if (!a || !bodies.count(a)) continue;
            btRigidBody& bodyA = *bodies[a];
            const btTransform aFromJoint = PoseOf(a->Owner()).inverse() * PoseOf(j->Owner());
            const btVector3 pivotA = aFromJoint * Bt(j->anchor);
            const btVector3 axisA = aFromJoint.getBasis() * Bt(j->axis);
            const btVector3 pivotWorld = PoseOf(j->Owner()) * Bt(j->anchor);
            std::unique_ptr<btHingeConstraint> hinge;
            physics::Rigidbody* b = j->connectedBody.Get();
            if (b && bodies.count(b)) {
                const btTransform bFromWorld = PoseOf(b->Owner()).inverse();
                const btVector3 axisWorld = PoseOf(j->Owner()).getBasis() * Bt(j->axis);
                hinge = std::make_unique<btHingeConstraint>(bodyA, *bodies[b], pivotA, bFromWorld * pivotWorld, axisA,
                                                            bFromWorld.getBasis() * axisWorld);
            } else {
                hinge = std::make_unique<btHingeConstraint>(bodyA, pivotA, axisA);
            }
            if (j->useLimits) hinge->setLimit(glm::radians(j->limits.min), glm::radians(j->limits.max));
            world.addConstraint(hinge.get(), b && !j->enableCollision);
            constraints.push_back(std::move(hinge));
        }
    }
    // How many colliders, bodies and hinges take part; the raw world is built again when the
    // level's count changes (a glass wall breaking into shards).
    static size_t Census(engine::Engine& engine) {
        size_t n = 0;
        for (physics::Collider* c : engine.FindComponents<physics::Collider>()) n += c->IsActiveAndEnabled();
        for (physics::Rigidbody* b : engine.FindComponents<physics::Rigidbody>()) n += b->IsActiveAndEnabled();
        for (physics::HingeJoint* j : engine.FindComponents<physics::HingeJoint>()) n += j->IsActiveAndEnabled();
        return n;
    }
    size_t census = 0;

    // The game's state put on the raw bodies; false once one of them is gone.
    bool Follow() {
        for (auto& [ref, body] : followed) {
            const physics::Rigidbody* game = ref.Get();
            if (!game) return false;
            body->setWorldTransform(btTransform(Bt(game->Rotation()), Bt(game->Position())));
            body->setInterpolationWorldTransform(body->getWorldTransform());
            if (game->isKinematic) continue;
            body->setLinearVelocity(Bt(game->Velocity()));
            body->setAngularVelocity(Bt(game->AngularVelocity()));
            body->forceActivationState(game->IsSleeping() ? ISLAND_SLEEPING : ACTIVE_TAG);
        }
        PlaceTriggers();
        return true;
    }
    // Bullet does not carry a body's triggers with it.
    void PlaceTriggers() {
        for (const Trigger& t : triggers) t.object->setWorldTransform(t.body->getWorldTransform() * t.inBody);
    }
    void Step(float dt) {
        world.stepSimulation(dt, 0);
        PlaceTriggers();
    }
    ~RawWorld() {
        for (auto& c : constraints) world.removeConstraint(c.get());
        for (auto& o : objects) world.removeCollisionObject(o.get());
    }

    btCollisionShape* ShapeOf(const physics::Collider& c) {
        const physics::ShapeDesc d = c.Describe();
        const engine::Vec3 s = c.Owner().LossyScale();
        std::unique_ptr<btCollisionShape> shape;
        if (d.kind == physics::ShapeKind::Box) {
            shape = std::make_unique<btBoxShape>(Bt(d.size * s * 0.5f));
        } else if (d.kind == physics::ShapeKind::Sphere) {
            shape = std::make_unique<btSphereShape>(d.radius * std::max({s.x, s.y, s.z}));
        } else {
            const float r = d.radius, h = std::max(0.0f, d.height - 2 * d.radius);
            if (d.direction == physics::CapsuleDirection::X)
                shape = std::make_unique<btCapsuleShapeX>(r, h);
            else if (d.direction == physics::CapsuleDirection::Z)
                shape = std::make_unique<btCapsuleShapeZ>(r, h);
            else
                shape = std::make_unique<btCapsuleShape>(r, h);
        }
        shapes.push_back(std::move(shape));
        return shapes.back().get();
    }
};

// FNV-1a over every body's pose in every compared frame: a change to the engine that should leave
// play alone must leave this alone, bit for bit.
struct Fingerprint {
    uint64_t value = 14695981039346656037ull;
    void Add(const void* data, size_t size) {
        for (size_t i = 0; i < size; ++i)
            value = (value ^ static_cast<const unsigned char*>(data)[i]) * 1099511628211ull;
    }
};

}  // namespace

int main() {
    engine::log::SetPrinting(false);
    const fs::path data = fs::temp_directory_path() / "pillowhop-gameplay-bench";
    fs::remove_all(data);
    engine::storage::SetPersistentDataPath(data);
    engine::content::Registry registry;
    game::RegisterGameTypes(registry);
    engine::content::Resources resources(kContent, registry);
    engine::content::Resources::SetCurrent(&resources);
    engine::content::ContentSource source(kContent, registry, resources);
    Core::SaveUtility::StartBackgroundWrites();  // as the game runs: saves (a coin, the win) off the frame

    double engineSeconds = 0.0, rawSeconds = 0.0;
    double stepSeconds = 0.0, bulletSeconds = 0.0;  // of the game's time: its physics steps, Bullet's part
    uint64_t steps = 0;
    // The same for the play alone: the first tap's frame to the finish's.
    struct Window {
        double engine = 0.0, raw = 0.0, step = 0.0, bullet = 0.0;
        uint64_t steps = 0;
        int frames = 0;
    } play;
    int comparedFrames = 0;
    Fingerprint fingerprint;
    {
        engine::Engine engine({.seed = 1});
        engine.SetSceneSource(&source);
        engine::input::TapScript script = engine::input::LoadTapScript(kContent / "scripts" / "TestLevel.taps");
        std::erase_if(script.actions, [](const engine::input::ScriptAction& a) { return a.time > kLastPlayTap; });
        app::AddGameSystems(engine, std::make_unique<engine::input::ScriptInputSource>(std::move(script)));
        Core::GameStartInitializerInEditor::StartFromScene("TestLevel");
        std::unique_ptr<RawWorld> raw;
        int rebuilds = 0;
        size_t mostBodies = 0;
        for (int frame = 0; frame < kFrames; ++frame) {
            physics::PhysicsWorld& physicsWorld = *physics::PhysicsWorld::Current();
            const uint64_t stepsBefore = physicsWorld.StepCount();
            const physics::PhysicsWorld::StepTimes timesBefore = physicsWorld.Times();
            // The frame that loads the level is loading, not play: comparing starts on the next.
            const bool levelWasUp = !Core::PlayManager::IsNull();
            using State = Core::PlayManager::State;
            const State before = levelWasUp ? Core::PlayManager::Instance().state : State::WaitToStart;
            const auto start = Clock::now();
            engine.Frame(kFrame);
            const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
            const State after = Core::PlayManager::IsNull() ? before : Core::PlayManager::Instance().state;
            const bool inPlay = levelWasUp && (before == State::Jumping || before == State::Playing ||
                                               (before == State::WaitToStart && after != State::WaitToStart));
            uint64_t made = physicsWorld.StepCount() - stepsBefore;
            if (!raw && !(levelWasUp && !Core::PlayManager::IsNull())) continue;
            if (const size_t census = RawWorld::Census(engine); !raw || census != raw->census || !raw->Follow()) {
                rebuilds += raw != nullptr;
                raw.reset();  // one world at a time: the new one starts from the game's state
                raw = std::make_unique<RawWorld>(engine);
                raw->census = census;
                mostBodies = std::max(mostBodies, raw->bodies.size());
                if (!raw->Follow()) break;
            }
            for (const physics::Rigidbody* b : engine.FindComponents<physics::Rigidbody>()) {
                const engine::Vec3 p = b->Position();
                const engine::Quat q = b->Rotation();
                fingerprint.Add(&p, sizeof p);
                fingerprint.Add(&q, sizeof q);
            }
            engineSeconds += seconds;
            const physics::PhysicsWorld::StepTimes timesAfter = physicsWorld.Times();
            stepSeconds += timesAfter.stepSeconds - timesBefore.stepSeconds;
            bulletSeconds += timesAfter.bulletSeconds - timesBefore.bulletSeconds;
            steps += made;
            ++comparedFrames;
            const auto rawStart = Clock::now();
            for (uint64_t n = made; n > 0; --n) raw->Step(0.02f);
            const double rawFrame = std::chrono::duration<double>(Clock::now() - rawStart).count();
            rawSeconds += rawFrame;
            if (inPlay) {
                play.engine += seconds;
                play.raw += rawFrame;
                play.step += timesAfter.stepSeconds - timesBefore.stepSeconds;
                play.bullet += timesAfter.bulletSeconds - timesBefore.bulletSeconds;
                play.steps += made;
                ++play.frames;
            }
        }
        if (!raw || steps == 0) {
            std::fprintf(stderr, "the test level never came up\n");
            return 1;
        }
        std::printf(
            "bodies up to %zu, constraints %zu, physics steps %llu over %.1f s of the level; raw world built "
            "again %d times as the level's bodies changed\n",
            mostBodies, raw->constraints.size(), static_cast<unsigned long long>(steps), comparedFrames * kFrame,
            rebuilds);
    }
    Core::SaveUtility::FinishBackgroundWrites();
    engine::content::Resources::SetCurrent(nullptr);
    Core::GameStartInitializerInEditor::Reset();
    fs::remove_all(data);
    if (play.steps == 0) {
        std::fprintf(stderr, "the level was never played from its first tap to the finish\n");
        return 1;
    }
    std::printf("the play, first tap to finish (%d frames, %llu physics steps):\n", play.frames,
                static_cast<unsigned long long>(play.steps));
    std::printf("  through the game:  %8.1f ms (%.1f us per physics step)\n", play.engine * 1e3,
                play.engine * 1e6 / static_cast<double>(play.steps));
    std::printf("  raw Bullet:        %8.1f ms (%.1f us per physics step)\n", play.raw * 1e3,
                play.raw * 1e6 / static_cast<double>(play.steps));
    std::printf("  ratio: %.2fx (goal: at most 1.05x); the engine's physics steps alone: %.2fx (goal: at most 1.03x)\n",
                play.engine / play.raw, play.step / play.raw);
    std::printf(
        "  the game's time: %.1f ms in Bullet's steps, %.1f ms in the engine's sync around them, %.1f ms in the "
        "rest of its frames\n",
        play.bullet * 1e3, (play.step - play.bullet) * 1e3, (play.engine - play.step) * 1e3);
    std::printf("all sixty seconds, the win screen's resting world included:\n");
    std::printf("test level through the game:             %8.1f ms (%.1f us per physics step)\n", engineSeconds * 1e3,
                engineSeconds * 1e6 / static_cast<double>(steps));
    std::printf("raw Bullet, same bodies, moves and rests: %8.1f ms (%.1f us per physics step)\n", rawSeconds * 1e3,
                rawSeconds * 1e6 / static_cast<double>(steps));
    std::printf("ratio: %.2fx\n", engineSeconds / rawSeconds);
    std::printf(
        "the game's time: %.1f ms in Bullet's own steps, %.1f ms in the engine's physics sync around them, %.1f ms in "
        "the rest of its frames (gameplay, UI, camera, animation)\n",
        bulletSeconds * 1e3, (stepSeconds - bulletSeconds) * 1e3, (engineSeconds - stepSeconds) * 1e3);
    // The same steps without the game's own frame work, which the raw world has no counterpart for:
    // what the engine's physics costs over its library.
    std::printf("the engine's physics steps alone (Bullet's and the sync) against raw Bullet: %.2fx\n",
                stepSeconds / rawSeconds);
    std::printf("play fingerprint (every body's pose in every frame): %016llx\n",
                static_cast<unsigned long long>(fingerprint.value));
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak resident memory, headless, raw world included: %.1f MB (goal: at most 32 MB)\n",
                static_cast<double>(usage.ru_maxrss) / 1024.0);
    return 0;
}
