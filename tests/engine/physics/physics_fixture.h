/*
 * Gives each test an engine that holds one physics world, with short helpers that create objects
 * carrying colliders and bodies and then advance the simulation. The helpers return references, so
 * a test can go on adjusting what it has made. The usual order is to place objects, call Step so
 * that the world takes them in, and then query the world or read positions back. A Listener added
 * to an object records its callbacks in the order they arrive.
 */
#pragma once
// An engine with a physics world, object builders and a listener that journals its callbacks.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/joint.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace physics_test {

using engine::Object;
using engine::Quat;
using engine::Vec3;
namespace physics = engine::physics;

// Seconds per frame, so 50 frames make one simulated second.
constexpr float kStep = 0.02f;

// Journals "Enter:<other>", "Stay:<other>", ... with the other collider's object name.
class Listener : public engine::Component, public physics::CollisionListener {
public:
    std::vector<std::string> calls;
    // Copied from the latest collision callback, replacing the contacts before it. Trigger
    // callbacks leave this and the two pointers below as they were.
    std::vector<physics::ContactPoint> lastContacts;
    physics::Rigidbody* lastOtherBody = nullptr;
    physics::Collider* lastThisCollider = nullptr;

    // Compares whole entries, so "Enter:Floor" does not also count "TriggerEnter:Floor".
    int Count(const std::string& call) const {
        int n = 0;
        for (const auto& c : calls) n += c == call;
        return n;
    }

    void OnCollisionEnter(const physics::Collision& c) override { Note("Enter", c); }
    void OnCollisionStay(const physics::Collision& c) override { Note("Stay", c); }
    void OnCollisionExit(const physics::Collision& c) override { Note("Exit", c); }
    void OnTriggerEnter(physics::Collider& other) override { calls.push_back("TriggerEnter:" + other.Owner().Name()); }
    void OnTriggerStay(physics::Collider& other) override { calls.push_back("TriggerStay:" + other.Owner().Name()); }
    void OnTriggerExit(physics::Collider& other) override { calls.push_back("TriggerExit:" + other.Owner().Name()); }

private:
    void Note(const char* what, const physics::Collision& c) {
        calls.push_back(std::string(what) + ":" + c.collider->Owner().Name());
        lastContacts.assign(c.contacts.begin(), c.contacts.end());
        lastOtherBody = c.rigidbody;
        lastThisCollider = c.thisCollider;
    }
};

struct PhysicsTest : ::testing::Test {
    PhysicsTest() {
        engine::log::SetPrinting(false);
        // The engine owns the world; the pointer kept here only borrows it.
        world = &engine.AddSystem(std::make_unique<physics::PhysicsWorld>());
    }
    ~PhysicsTest() override { engine::log::SetPrinting(true); }

    // One fixed step per frame.
    void Step(int count = 1) {
        for (int i = 0; i < count; ++i) engine.Frame(kStep);
    }

    Object& StaticBox(const std::string& name, Vec3 position, Vec3 size, bool trigger = false) {
        Object& o = engine.CreateObject(name);
        o.SetPosition(position);
        auto& box = o.AddComponent<physics::BoxCollider>();
        box.size = size;
        box.isTrigger = trigger;
        return o;
    }
    // The Rigidbody comes first so that colliders are built once, into it.
    Object& Body(const std::string& name, Vec3 position, Vec3 size = Vec3(1.0f), float mass = 1.0f) {
        Object& o = engine.CreateObject(name);
        o.SetPosition(position);
        o.AddComponent<physics::Rigidbody>().SetMass(mass);
        o.AddComponent<physics::BoxCollider>().size = size;
        return o;
    }
    Object& Ball(const std::string& name, Vec3 position, float radius = 0.5f) {
        Object& o = engine.CreateObject(name);
        o.SetPosition(position);
        o.AddComponent<physics::Rigidbody>();
        o.AddComponent<physics::SphereCollider>().radius = radius;
        return o;
    }
    // Dereferences without a null check, so the object must have a Rigidbody. Results of Body and
    // Ball do; those of StaticBox do not.
    static physics::Rigidbody& Rb(Object& o) { return *o.GetComponent<physics::Rigidbody>(); }

    engine::Engine engine;
    physics::PhysicsWorld* world = nullptr;
};

}  // namespace physics_test
