/*
 * Runs one scene twice, each time in an engine and physics world of its own, and requires the
 * final poses to match bit for bit. RunScene stores bodies in creation order, which fixes the
 * layout of the returned floats. Two heights are checked at the end so that a scene in which
 * nothing moved cannot pass.
 */
#include <cstring>

#include "physics_fixture.h"

namespace physics_test {
namespace {

// A stack that topples, a swinging chain and a spinning ball, stepped for three seconds; returns
// every pose as raw floats.
std::vector<float> RunScene() {
    engine::log::SetPrinting(false);
    engine::Engine engine;
    engine.AddSystem(std::make_unique<physics::PhysicsWorld>());
    std::vector<Object*> objects;
    auto body = [&](const char* name, Vec3 position, bool sphere) -> Object& {
        Object& o = engine.CreateObject(name);
        o.SetPosition(position);
        o.AddComponent<physics::Rigidbody>();
        if (sphere)
            o.AddComponent<physics::SphereCollider>().radius = 0.3f;
        else
            o.AddComponent<physics::BoxCollider>().size = Vec3(0.5f);
        // Indices follow creation: stack 0 to 5, links 6 to 9, ball 10. The floor is not recorded.
        objects.push_back(&o);
        return o;
    };
    Object& floor = engine.CreateObject("Floor");
    floor.SetPosition(Vec3(0, -0.5f, 0));
    floor.AddComponent<physics::BoxCollider>().size = Vec3(30, 1, 30);
    // The five upper boxes average 0.45 m off the lowest one's centre, beyond its half width of
    // 0.25 m, so the stack cannot stand.
    for (int i = 0; i < 6; ++i) body("Stacked", Vec3(0.15f * i, 0.25f + 0.5f * i, 0.03f * i), false);
    Object* previous = nullptr;
    for (int i = 0; i < 4; ++i) {
        Object& link = body("Link", Vec3(4 + 0.6f * i, 4, 0), false);
        auto& hinge = link.AddComponent<physics::HingeJoint>();
        hinge.axis = Vec3(0, 0, 1);
        hinge.anchor = Vec3(-0.3f, 0, 0);
        // The first link has no predecessor and is hinged to the world.
        hinge.SetConnectedBody(previous ? previous->GetComponent<physics::Rigidbody>() : nullptr);
        previous = &link;
    }
    body("Ball", Vec3(-3, 2, 0), true).GetComponent<physics::Rigidbody>()->SetAngularVelocity(Vec3(0, 3, 5));
    for (int i = 0; i < 150; ++i) engine.Frame(kStep);

    std::vector<float> poses;
    for (Object* o : objects) {
        const Vec3 p = o->Position();
        const Quat q = o->Rotation();
        poses.insert(poses.end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z});
    }
    engine::log::SetPrinting(true);
    return poses;
}

TEST(PhysicsDeterminism, TwoIdenticalRunsGiveBitIdenticalPoses) {
    const std::vector<float> first = RunScene();
    const std::vector<float> second = RunScene();
    ASSERT_EQ(first.size(), second.size());
    // Comparing bytes is stricter than ==, as it tells 0.0 from -0.0.
    EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(float)), 0);
    // The scene did something: the top of the stack fell and the chain's end swung away.
    EXPECT_LT(first[5 * 7 + 1], 2.0f);
    // Seven floats per body with y second: this is the height of the last link, which started at
    // 4.
    EXPECT_GT(std::abs(first[9 * 7 + 1] - 4.0f), 0.3f);
}

}  // namespace
}  // namespace physics_test
