// Poses carried between objects and the world while bodies rest: the step skips objects that did not
// change since it last wrote or compared them, so every way of moving one must still be seen.

#include "physics_fixture.h"

namespace physics_test {
namespace {

using physics::Rigidbody;

struct SyncTest : PhysicsTest {
    SyncTest() { StaticBox("Floor", Vec3(0, -0.5f, 0), Vec3(40, 1, 40)); }

    // Steps until the body sleeps; false if it never does within ten seconds.
    bool StepUntilAsleep(Rigidbody& rb) {
        for (int i = 0; i < 500 && !rb.IsSleeping(); ++i) Step(1);
        return rb.IsSleeping();
    }
    std::string HitDown(Vec3 from) {
        const auto hit = world->Raycast(from, Vec3(0, -1, 0));
        return hit ? hit->collider->Owner().Name() : "";
    }
    static bool Has(const std::vector<physics::Collider*>& found, const std::string& name) {
        for (physics::Collider* c : found)
            if (c->Owner().Name() == name) return true;
        return false;
    }
};

TEST_F(SyncTest, ASleepingBodyMovedByItsObjectIsFoundAtItsNewPlaceOnly) {
    Object& crate = Body("Crate", Vec3(0, 0.5f, 0));
    ASSERT_TRUE(StepUntilAsleep(Rb(crate)));
    Step(3);  // rests a few steps untouched
    crate.SetPosition(Vec3(5, 0.5f, 0));
    Step(1);
    EXPECT_NEAR(Rb(crate).Position().x, 5.0f, 1e-4f);
    EXPECT_EQ(HitDown(Vec3(5, 3, 0)), "Crate");
    EXPECT_EQ(HitDown(Vec3(0, 3, 0)), "Floor");
    EXPECT_TRUE(Has(world->OverlapSphere(Vec3(5, 0.5f, 0), 0.1f), "Crate"));
    EXPECT_FALSE(Has(world->OverlapSphere(Vec3(0, 0.5f, 0), 0.1f), "Crate"));
}

// The body's object is two levels below the one that moves.
TEST_F(SyncTest, MovingAnAncestorOfARestingBodysObjectCarriesTheBody) {
    Object& holder = engine.CreateObject("Holder");
    Object& middle = holder.CreateChild("Middle");
    middle.SetLocalPosition(Vec3(0, 0.5f, 0));
    Object& crate = middle.CreateChild("Crate");
    crate.AddComponent<Rigidbody>();
    crate.AddComponent<physics::BoxCollider>();
    ASSERT_TRUE(StepUntilAsleep(Rb(crate)));
    const Vec3 rested = crate.Position();
    Step(3);
    holder.SetPosition(Vec3(-6, 0, 2));
    Step(1);
    EXPECT_NEAR(Rb(crate).Position().x, rested.x - 6.0f, 1e-4f);
    EXPECT_NEAR(Rb(crate).Position().z, rested.z + 2.0f, 1e-4f);
    EXPECT_EQ(HitDown(Vec3(rested.x - 6, 3, rested.z + 2)), "Crate");
}

// A parent body that moves drags its children's objects along; a child body that rests in the
// world must be written back to where it is.
TEST_F(SyncTest, ARestingChildBodyStaysPutWhenItsParentBodyMoves) {
    Object& arm = engine.CreateObject("Arm");
    arm.SetPosition(Vec3(0, 4, 0));
    arm.AddComponent<Rigidbody>().SetIsKinematic(true);
    arm.AddComponent<physics::SphereCollider>().radius = 0.2f;
    Object& crate = arm.CreateChild("Crate");
    crate.SetPosition(Vec3(3, 0.5f, 0));
    crate.AddComponent<Rigidbody>();
    crate.AddComponent<physics::BoxCollider>();
    ASSERT_TRUE(StepUntilAsleep(Rb(crate)));
    const Vec3 rested = crate.Position();
    Step(3);
    Rb(arm).MovePosition(Vec3(-2, 4, 0));
    Step(1);
    EXPECT_NEAR(arm.Position().x, -2.0f, 1e-5f);
    EXPECT_LT(glm::length(crate.Position() - rested), 1e-4f);
    EXPECT_LT(glm::length(Rb(crate).Position() - rested), 1e-4f);
    Step(3);  // and is not carried over as a teleport afterwards
    EXPECT_LT(glm::length(crate.Position() - rested), 1e-4f);
}

TEST_F(SyncTest, AStaticColliderMovedByItsObjectOrItsParentIsFoundThereAndCatchesABody) {
    Object& base = engine.CreateObject("Base");
    Object& ledge = StaticBox("Ledge", Vec3(0, 2, 0), Vec3(2, 0.2f, 2));
    ledge.SetParent(&base);
    Step(5);  // unchanged for a few steps
    struct Case {
        const char* what;
        Object* moved;
        Vec3 to;
        Vec3 ledgeAt;
    };
    const Case cases[] = {
        {"its own object", &ledge, Vec3(8, 2, 0), Vec3(8, 2, 0)},
        {"its parent", &base, Vec3(0, 0, -8), Vec3(8, 2, -8)},
    };
    Vec3 before = ledge.Position();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.moved->SetPosition(c.to);
        Step(1);
        EXPECT_EQ(HitDown(c.ledgeAt + Vec3(0, 3, 0)), "Ledge");
        EXPECT_EQ(HitDown(before + Vec3(0, 3, 0)), "Floor");
        EXPECT_TRUE(Has(world->OverlapSphere(c.ledgeAt, 0.05f), "Ledge"));
        EXPECT_FALSE(Has(world->OverlapSphere(before, 0.05f), "Ledge"));
        before = c.ledgeAt;
    }
    Object& ball = Ball("Ball", before + Vec3(0, 2, 0), 0.25f);
    Step(100);
    EXPECT_NEAR(ball.Position().y, before.y + 0.1f + 0.25f, 0.02f);
}

}  // namespace
}  // namespace physics_test
