// One physics step of an awake 11-body jointed chain lying on a floor, through the engine (sync,
// settings, contacts and callbacks included) beside the raw Bullet step of the same bodies; and the
// two queries. The two steps' repetitions take turns in a random order, and the ratio of their
// medians is printed.

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/common/run_and_compare.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace {

namespace physics = engine::physics;
using engine::Vec3;

constexpr int kParts = 11;
constexpr float kStep = 0.02f;
// Part i starts at x = i * 0.35, so the chain spans 0 to 3.5 and part 5 sits at 1.75. The queries
// below aim at a fixed x of 1.7, so a new spacing changes what they meet.
constexpr float kSpacing = 0.35f;

struct EngineChain {
    EngineChain() {
        engine::log::SetPrinting(false);
        world = &engine.AddSystem(std::make_unique<physics::PhysicsWorld>());
        engine::Object& floor = engine.CreateObject("Floor");
        floor.SetPosition(Vec3(0, -0.5f, 0));
        // The box is 1 high and centred at y = -0.5, which puts the floor's top at y = 0. The
        // capsules, of radius 0.1 at y = 0.15, start 0.05 above it.
        floor.AddComponent<physics::BoxCollider>().size = Vec3(50, 1, 50);
        physics::Rigidbody* previous = nullptr;
        for (int i = 0; i < kParts; ++i) {
            engine::Object& part = engine.CreateObject("Part");
            part.SetPosition(Vec3(i * kSpacing, 0.15f, 0));
            auto& rb = part.AddComponent<physics::Rigidbody>();
            auto& capsule = part.AddComponent<physics::CapsuleCollider>();
            capsule.radius = 0.1f;
            capsule.height = 0.3f;
            capsule.direction = physics::CapsuleDirection::X;
            // The raw chain has no such trigger, so its cost counts on the engine's side of the
            // ratio.
            if (i == kParts / 2) part.AddComponent<physics::SphereCollider>().isTrigger = true;
            if (previous) {
                auto& hinge = part.AddComponent<physics::HingeJoint>();
                hinge.axis = Vec3(0, 0, 1);
                // Half a spacing back, 0.175, is the midpoint between this part and the previous
                // one.
                hinge.anchor = Vec3(-kSpacing / 2, 0, 0);
                hinge.SetConnectedBody(previous);
            }
            bodies.push_back(&rb);
            previous = &rb;
        }
        // The first frame runs here, outside the timed loops.
        engine.Frame(kStep);
    }
    ~EngineChain() { engine::log::SetPrinting(true); }
    engine::Engine engine;
    // Not owned: the engine received the world through its unique_ptr.
    physics::PhysicsWorld* world = nullptr;
    std::vector<physics::Rigidbody*> bodies;
};

void EngineStep(benchmark::State& state) {
    EngineChain chain;
    for (auto _ : state) {
        chain.bodies[0]->SetAngularVelocity(Vec3(0, 0, 3));  // keeps the chain awake
        chain.engine.Frame(kStep);
    }
}
BENCHMARK(EngineStep)->Repetitions(9)->ReportAggregatesOnly(true);

// The same chain straight on Bullet: no objects, no sync, no callbacks.
void RawBulletStep(benchmark::State& state) {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &configuration);
    // Bullet's default is 10. Solver time grows with this count, so the ratio only means something
    // while it matches the engine's own setting.
    world.getSolverInfo().m_numIterations = 20;
    btBoxShape floorShape(btVector3(25, 0.5f, 25));
    // Zero mass makes the body static in Bullet.
    btRigidBody floor(0.0f, nullptr, &floorShape);
    floor.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
    world.addRigidBody(&floor);
    // Bullet's capsule height leaves out the round ends: 0.3 overall less two radii of 0.1 gives
    // 0.1.
    btCapsuleShapeX capsule(0.1f, 0.1f);
    btVector3 inertia;
    capsule.calculateLocalInertia(1.0f, inertia);
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btHingeConstraint>> hinges;
    for (int i = 0; i < kParts; ++i) {
        auto body = std::make_unique<btRigidBody>(1.0f, nullptr, &capsule, inertia);
        body->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(i * kSpacing, 0.15f, 0)));
        world.addRigidBody(body.get());
        if (!bodies.empty()) {
            hinges.push_back(std::make_unique<btHingeConstraint>(*bodies.back(), *body, btVector3(kSpacing / 2, 0, 0),
                                                                 btVector3(-kSpacing / 2, 0, 0), btVector3(0, 0, 1),
                                                                 btVector3(0, 0, 1)));
            // True turns off collisions between the two linked bodies.
            world.addConstraint(hinges.back().get(), true);
        }
        bodies.push_back(std::move(body));
    }
    // With zero substeps Bullet takes one step of exactly the time given, instead of dividing it
    // into its fixed 1/60 s steps.
    world.stepSimulation(kStep, 0);
    for (auto _ : state) {
        bodies[0]->setAngularVelocity(btVector3(0, 0, 3));
        // Setting a velocity does not wake a Bullet body. One active body keeps its whole hinged
        // island awake.
        bodies[0]->activate(true);
        world.stepSimulation(kStep, 0);
    }
    // The world owns none of these, and the bodies are destroyed before it, so they must leave it
    // first, hinges ahead of the bodies they refer to.
    for (auto& h : hinges) world.removeConstraint(h.get());
    for (auto& b : bodies) world.removeRigidBody(b.get());
    world.removeRigidBody(&floor);
}
BENCHMARK(RawBulletStep)->Repetitions(9)->ReportAggregatesOnly(true);

void OverlapSphere(benchmark::State& state) {
    EngineChain chain;
    // At the starting positions the sphere covers x from 1.3 to 2.1, reaching parts 4, 5 and 6 and
    // the floor.
    for (auto _ : state) benchmark::DoNotOptimize(chain.world->OverlapSphere(Vec3(1.7f, 0.15f, 0), 0.4f));
}
BENCHMARK(OverlapSphere);

void Raycast(benchmark::State& state) {
    EngineChain chain;
    // The ray drops from y = 3 onto part 5, which starts out covering x from 1.6 to 1.9, above the
    // floor.
    for (auto _ : state) benchmark::DoNotOptimize(chain.world->Raycast(Vec3(1.7f, 3, 0), Vec3(0, -1, 0)));
}
BENCHMARK(Raycast);

}  // namespace

int main(int argc, char** argv) {
    engine::log::SetPrinting(false);
    bench::TimesByName times;
    if (!bench::RunAllInterleaved(argc, argv, times)) return 1;
    // The names must match the registered benchmarks. The engine's median is divided by the raw
    // one: 10.3 against 10 gives 1.03.
    if (auto ratio = times.Ratio("EngineStep", "RawBulletStep"))
        std::printf("engine physics step / raw Bullet step of the same chain: %.2fx (goal: at most 1.03x)\n", *ratio);
    return 0;
}
