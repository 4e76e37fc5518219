/*
 * Drives the engine one frame at a time without a window, so that gameplay tests decide exactly
 * what is pressed and how many physics steps run. The fixture registers input and physics and
 * creates one active scene; the builders then add wired-up objects to it. MakeFigure and MakeRing
 * only build, so a Step is needed before their components have run, while PlayingFigure also steps
 * and starts the level. The structs they return hold plain pointers to objects owned by the
 * engine, valid only while those objects exist.
 */
#pragma once
// A headless engine with input fed by hand, a physics world, and builders for a small figure, a
// level controller, a ring rope and a pillow, for the gameplay tests.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/input/input_source.h"
#include "engine/input/input_system.h"
#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "game/events/game_events.h"
#include "game/gameplay/apparatus.h"
#include "game/gameplay/camera_system.h"
#include "game/gameplay/gameplay_names.h"
#include "game/gameplay/play_manager.h"
#include "game/gameplay/player.h"

namespace gameplay_test {

using engine::Object;
using engine::Vec2;
using engine::Vec3;
namespace physics = engine::physics;
using Core::Player;
using Core::PlayManager;
using State = Core::PlayManager::State;

constexpr float kStep = 0.02f;  // frames of one physics step each

// Taps and keys set for the next frame only.
class HandInput : public engine::input::InputSource {
public:
    // Both flags are cleared once a frame has been built, so a test sets them again for every
    // press.
    bool tap = false;
    bool keyW = false;
    void BuildFrame(const engine::input::FrameInfo&, engine::input::InputState& state) override {
        // Starts from nothing, so a frame with neither flag set reports no touch and no key. A tap
        // is a single Began touch with no Ended after it.
        state.touches.clear();
        state.keysDown.reset();
        if (tap) state.touches.push_back({0, Vec2(540, 960), Vec2(0), engine::input::TouchPhase::Began});
        if (keyW) state.keysDown.set(static_cast<size_t>(engine::input::Key::W));
        tap = keyW = false;
    }
};

// Counts LoadCurrentProgressionEvent.
class ReloadCounter : public engine::Component {
public:
    // Tests subscribe OnLoad themselves, and must unsubscribe it before this component is
    // destroyed.
    int count = 0;
    void OnLoad() { ++count; }
};

// The pointers stay null until MakeFigure fills them. They own nothing.
struct Figure {
    Object* root = nullptr;
    Player* player = nullptr;
    physics::Rigidbody* main = nullptr;
    physics::Rigidbody* hips = nullptr;
    physics::Rigidbody* leftLeg = nullptr;
    physics::Rigidbody* rightLeg = nullptr;
    Object* hand = nullptr;
    physics::Collider* hipsCollider = nullptr;
};

struct Ring {
    Object* root = nullptr;
    Core::RingRope* rope = nullptr;
    physics::Rigidbody* body = nullptr;
    physics::Collider* attachPoint = nullptr;
};

struct GameplayTest : ::testing::Test {
    GameplayTest() {
        // Printing is a global switch, so the destructor turns it back on for other tests.
        // Messages can still be counted through `capture`.
        engine::log::SetPrinting(false);
        auto source = std::make_unique<HandInput>();
        // Taken before the move below: the source then belongs to the input system, and this
        // pointer is how tests reach it.
        input = source.get();
        engine.AddSystem(std::make_unique<engine::input::InputSystem>(std::move(source)));
        world = &engine.AddSystem(std::make_unique<physics::PhysicsWorld>());
        scene = &engine.CreateScene("Level");
        engine.SetActiveScene(*scene);
    }
    ~GameplayTest() override { engine::log::SetPrinting(true); }

    // At the default dt one frame is one physics step, so `count` can be read as physics steps.
    void Step(int count = 1, float dt = kStep) {
        for (int i = 0; i < count; ++i) engine.Frame(dt);
    }
    void Tap(float dt = kStep) {
        input->tap = true;
        engine.Frame(dt);
    }

    PlayManager& Controller() {
        // Made on first use, so tests that never ask for a controller run without one. Later calls
        // return the same component.
        if (!controller) controller = &engine.CreateObject("Controller").AddComponent<PlayManager>();
        return *controller;
    }

    // Main body (kinematic, kept in the x-y plane) with the hips below it, two legs below those,
    // and a grabbing hand on the hips.
    Figure MakeFigure(const std::string& name, Vec3 position, Object* parent = nullptr) {
        Figure f;
        f.root = parent ? &parent->CreateChild(name) : &engine.CreateObject(name);
        f.root->SetPosition(position);
        f.root->SetTag(std::string(Core::GameplayNames::kBodypartTag));
        f.main = &f.root->AddComponent<physics::Rigidbody>();
        f.main->SetIsKinematic(true);
        // Leaves the main body free to move in x and y and to turn about z only.
        f.main->SetConstraints(physics::RigidbodyConstraints::FreezePositionZ |
                               physics::RigidbodyConstraints::FreezeRotationX |
                               physics::RigidbodyConstraints::FreezeRotationY);
        f.root->AddComponent<physics::BoxCollider>().size = Vec3(0.3f);
        // Builds one limb: a child of the root, hinged about z to the body `to`. Positions are
        // relative to the root, even for the legs, which hang from the hips only through their
        // joints.
        auto part = [&](Object& o, Vec3 local, physics::Rigidbody& to, Vec3 anchor) -> physics::Rigidbody& {
            o.SetLocalPosition(local);
            o.SetTag(std::string(Core::GameplayNames::kBodypartTag));
            auto& rb = o.AddComponent<physics::Rigidbody>();
            rb.SetMaxAngularVelocity(50.0f);
            auto& box = o.AddComponent<physics::BoxCollider>();
            box.size = Vec3(0.2f, 0.3f, 0.2f);
            // Only the first call sets this, so the hips must be built before the legs.
            f.hipsCollider = f.hipsCollider ? f.hipsCollider : &box;
            auto& hinge = o.AddComponent<physics::HingeJoint>();
            hinge.axis = Vec3(0, 0, 1);
            hinge.anchor = anchor;
            hinge.SetConnectedBody(&to);
            return rb;
        };
        // The anchor is the top of the hips box: -0.3 + 0.15 = -0.15 from the root, which is also
        // the underside of the 0.3 main box.
        f.hips = &part(f.root->CreateChild("Hips"), Vec3(0, -0.3f, 0), *f.main, Vec3(0, 0.15f, 0));
        f.leftLeg = &part(f.root->CreateChild("LeftLeg"), Vec3(0, -0.65f, 0.1f), *f.hips, Vec3(0, 0.17f, 0));
        f.rightLeg = &part(f.root->CreateChild("RightLeg"), Vec3(0, -0.65f, -0.1f), *f.hips, Vec3(0, 0.17f, 0));
        // Gets no position of its own, so it sits at the centre of the hips. A ring placed at the
        // hand's position therefore overlaps the grab trigger.
        f.hand = &f.hips->Owner().CreateChild("Hand");
        auto& grab = f.hand->AddComponent<physics::SphereCollider>();
        grab.isTrigger = true;
        grab.radius = 0.1f;
        f.player = &f.root->AddComponent<Player>();
        f.hand->AddComponent<Core::PlayerAttachment>().player = f.player;
        // Each of the four bodies needs its own link to the player, so that a hazard touching any
        // of them can find the figure it belongs to.
        for (Object* o : {f.root, &f.hips->Owner(), &f.leftLeg->Owner(), &f.rightLeg->Owner()})
            o->AddComponent<Core::BodyPart>().player = f.player;
        f.player->mainRigidBody = f.main;
        f.player->hipsRigidBody = f.hips;
        f.player->leftLeg = f.leftLeg;
        f.player->rightLeg = f.rightLeg;
        f.player->attachemnetPoint = f.hand;
        f.player->cameraFollowTranform = f.root;
        return f;
    }

    // A figure that the controller has started: state Playing, in the air with gravity off on
    // its parts so that velocities read back exactly as written.
    Figure PlayingFigure(Vec3 position = Vec3(0, 5, 0)) {
        Figure f = MakeFigure("Figure", position);
        // Both legs and the main body are included, since a falling part would pull on the others
        // through the hinges.
        for (auto* rb : {f.main, f.hips, f.leftLeg, f.rightLeg}) rb->SetUseGravity(false);
        // The order matters: the controller gets its player first, one frame then runs the new
        // components, and only after that does play begin.
        Controller().player = f.player;
        Step();
        Controller().StartState_Playing();
        return f;
    }

    // A kinematic ring with its "Attach Point" trigger.
    Ring MakeRing(Vec3 position, float throwFactor = 1.0f) {
        Ring r;
        r.root = &engine.CreateObject("Ring");
        r.root->SetPosition(position);
        r.body = &r.root->AddComponent<physics::Rigidbody>();
        r.body->SetIsKinematic(true);
        r.root->AddComponent<physics::BoxCollider>().size = Vec3(0.1f);
        Object& attach = r.root->CreateChild("Attach");
        attach.SetTag(std::string(Core::GameplayNames::kAttachPointTag));
        auto& trigger = attach.AddComponent<physics::SphereCollider>();
        trigger.isTrigger = true;
        // The collider that tests pass to OnAttachmentStay to act out a catch.
        r.attachPoint = &trigger;
        r.rope = &r.root->AddComponent<Core::RingRope>();
        r.rope->attachmenetRigid = r.body;
        r.rope->throwSpeedMultiplier = throwFactor;
        auto& part = attach.AddComponent<Core::AttachementPart>();
        part.apparatus = r.rope;
        part.spiningPartRigid = r.body;
        // Rope and part refer to each other: the part leads from the touched trigger to the rope,
        // and the rope leads back to its part.
        r.rope->attachmentPart = &part;
        return r;
    }

    // Declared first and so destroyed last among these members. The destructors of derived
    // fixtures run even earlier, so they can still use the objects.
    engine::Engine engine;
    engine::Scene* scene = nullptr;
    HandInput* input = nullptr;
    physics::PhysicsWorld* world = nullptr;
    PlayManager* controller = nullptr;
    engine::log::Capture capture;
};

}  // namespace gameplay_test
