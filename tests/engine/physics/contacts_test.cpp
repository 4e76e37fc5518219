/*
 * Tests which contact and trigger callbacks reach the components of touching objects, how often,
 * and what a callback may do. Objects are placed so that they fall, overlap or cross; Listener
 * components log callbacks as strings such as "Enter:Floor", and the tests count and order those
 * strings after stepping. A solid pair gives one Enter, then a Stay per step, then an Exit.
 * Meddler and Thrower alter the world or throw while callbacks are being delivered.
 */
#include <stdexcept>

#include "physics_fixture.h"

namespace physics_test {
namespace {

using physics::Rigidbody;

// Searching backwards from position 0 can match only at the front, so this is a prefix test and
// "TriggerStay:" entries are not counted.
int StaysAfterEnter(const Listener& l) {
    int stays = 0;
    for (const auto& c : l.calls) stays += c.rfind("Stay:", 0) == 0;
    return stays;
}

TEST_F(PhysicsTest, RestingBodyEntersOnceStaysEachStepAndExitsWhenLifted) {
    Object& floor = StaticBox("Floor", Vec3(0, -0.5f, 0), Vec3(10, 1, 10));
    auto& floorLog = floor.AddComponent<Listener>();
    Object& crate = Body("Crate", Vec3(0, 1, 0));
    auto& crateLog = crate.AddComponent<Listener>();

    // The crate's underside starts 0.5 m up, about 16 steps of fall; the cap turns a missing
    // callback into a failure instead of an endless loop.
    int steps = 0;
    while (crateLog.calls.empty() && steps < 100) Step(1), ++steps;
    ASSERT_EQ(crateLog.calls, std::vector<std::string>{"Enter:Floor"});
    EXPECT_EQ(floorLog.calls, std::vector<std::string>{"Enter:Crate"});
    // The crate sees the floor below it; the floor sees the crate above.
    ASSERT_FALSE(crateLog.lastContacts.empty());
    // Each side gets the normal that points towards itself, and a separation of zero or less means
    // the shapes really meet.
    EXPECT_NEAR(crateLog.lastContacts[0].normal.y, 1.0f, 1e-4f);
    EXPECT_LE(crateLog.lastContacts[0].separation, 0.0f);
    EXPECT_NEAR(floorLog.lastContacts[0].normal.y, -1.0f, 1e-4f);
    EXPECT_EQ(crateLog.lastOtherBody, nullptr);
    EXPECT_EQ(floorLog.lastOtherBody, &Rb(crate));

    Step(30);
    EXPECT_EQ(crateLog.Count("Enter:Floor"), 1);
    // The Enter step adds no Stay, so 30 further steps give exactly 30.
    EXPECT_EQ(StaysAfterEnter(crateLog), 30);
    EXPECT_EQ(StaysAfterEnter(floorLog), 30);

    Rb(crate).SetPosition(Vec3(0, 5, 0));
    // Three steps drop the crate only about 0.024 m from y = 5, so it cannot reach the floor and
    // enter again.
    Step(3);
    EXPECT_EQ(crateLog.Count("Exit:Floor"), 1);
    EXPECT_EQ(floorLog.Count("Exit:Crate"), 1);
    EXPECT_EQ(StaysAfterEnter(crateLog), 30);
    EXPECT_EQ(crateLog.calls.back(), "Exit:Floor");
}

TEST_F(PhysicsTest, NearlyTouchingShapesReportNothingUntilTheyOverlap) {
    // Bullet keeps contact points a little before shapes meet; those must not count.
    StaticBox("Floor", Vec3(0, -0.5f, 0), Vec3(10, 1, 10));
    // A box, a ball and a capsule in turn start with their underside 3 mm above the floor. Without
    // gravity the gap stays; ten steps with it are ample to close it.
    for (int shape = 0; shape < 3; ++shape) {
        SCOPED_TRACE(shape);
        Object& crate = shape == 0 ? Body("Crate", Vec3(0, 0.503f, 0)) : Ball("Crate", Vec3(0, 0.503f, 0));
        if (shape == 2) {  // a capsule goes through the general convex test
            // Left enabled, the sphere would touch the floor as well and hide what the capsule
            // does.
            crate.GetComponent<physics::SphereCollider>()->SetEnabled(false);
            auto& capsule = crate.AddComponent<physics::CapsuleCollider>();
            capsule.radius = 0.25f;
            capsule.height = 1.0f;
        }
        Rb(crate).SetUseGravity(false);
        auto& log = crate.AddComponent<Listener>();
        Step(5);
        EXPECT_TRUE(log.calls.empty());
        Rb(crate).SetUseGravity(true);
        Step(10);
        EXPECT_EQ(log.Count("Enter:Floor"), 1);
        engine::Destroy(crate);
        Step(1);
    }
}

TEST_F(PhysicsTest, ASleepingBodyKeepsStaying) {
    StaticBox("Floor", Vec3(0, -0.5f, 0), Vec3(10, 1, 10));
    Object& crate = Body("Crate", Vec3(0, 0.5f, 0));
    auto& log = crate.AddComponent<Listener>();
    int steps = 0;
    while (!Rb(crate).IsSleeping() && steps < 500) Step(1), ++steps;
    ASSERT_TRUE(Rb(crate).IsSleeping());
    const int before = StaysAfterEnter(log);
    // The contact of a sleeping body is still reported, one Stay per step, just as when it was
    // awake.
    Step(10);
    EXPECT_TRUE(Rb(crate).IsSleeping());
    EXPECT_EQ(StaysAfterEnter(log), before + 10);
}

TEST_F(PhysicsTest, TriggerCallbacksReachTheColliderObjectAndItsBodyObject) {
    // Movers cross a trigger zone; their collider sits on a child, the body on the parent.
    struct Case {
        const char* what;
        bool kinematic;
        bool moverIsTrigger;
        bool zoneHasBody;  // a kinematic body of its own rather than static
    };
    const Case cases[] = {
        {"dynamic solid through a static zone", false, false, false},
        {"kinematic solid through a static zone", true, false, false},
        {"kinematic trigger through a kinematic zone", true, true, true},
        {"dynamic trigger through a static zone", false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Object& zone = StaticBox("Zone", Vec3(0, 0, 0), Vec3(2, 2, 2), true);
        if (c.zoneHasBody) zone.AddComponent<Rigidbody>().SetIsKinematic(true);
        auto& zoneLog = zone.AddComponent<Listener>();
        Object& mover = engine.CreateObject("Mover");
        mover.SetPosition(Vec3(0, 4, 0));
        auto& rb = mover.AddComponent<Rigidbody>();
        rb.SetUseGravity(false);
        rb.SetIsKinematic(c.kinematic);
        auto& bodyLog = mover.AddComponent<Listener>();
        Object& hand = mover.CreateChild("Hand");
        auto& sphere = hand.AddComponent<physics::SphereCollider>();
        sphere.radius = 0.25f;
        sphere.isTrigger = c.moverIsTrigger;
        auto& handLog = hand.AddComponent<Listener>();

        // From y = 4 the sphere drops 0.1 m a step. It meets the zone's top at y = 1 after about
        // 28 steps and clears the bottom after about 53, so some 25 steps lie inside and 15 is a
        // loose lower bound.
        for (int i = 0; i < 80; ++i) {  // down through the zone at 5 m/s
            if (c.kinematic)
                rb.MovePosition(mover.Position() - Vec3(0, 0.1f, 0));
            else
                rb.SetVelocity(Vec3(0, -5, 0));
            Step(1);
        }
        for (Listener* l : {&bodyLog, &handLog}) {
            EXPECT_EQ(l->Count("TriggerEnter:Zone"), 1);
            EXPECT_EQ(l->Count("TriggerExit:Zone"), 1);
            EXPECT_GE(l->Count("TriggerStay:Zone"), 15);
            ASSERT_FALSE(l->calls.empty());
            EXPECT_EQ(l->calls.front(), "TriggerEnter:Zone");
            EXPECT_EQ(l->calls.back(), "TriggerExit:Zone");
        }
        EXPECT_EQ(bodyLog.calls, handLog.calls);
        // The zone is told the object that carries the collider, Hand, not the one that carries
        // the body.
        EXPECT_EQ(zoneLog.Count("TriggerEnter:Hand"), 1);
        EXPECT_EQ(zoneLog.Count("TriggerExit:Hand"), 1);
        EXPECT_LT(mover.Position().y, -2.0f);  // a trigger zone stops nothing
        engine::Destroy(zone);
        engine::Destroy(mover);
        Step(1);
    }
}

// The three shapes overlap on purpose, covering static against kinematic and kinematic against
// kinematic. With no dynamic side there is no collision report and no push apart; trigger pairs
// differ, as the kinematic cases above show.
TEST_F(PhysicsTest, StaticAndKinematicShapesDoNotReportToEachOther) {
    Object& wall = StaticBox("Wall", Vec3(0, 0, 0), Vec3(2, 2, 2));
    auto& wallLog = wall.AddComponent<Listener>();
    Object& paddle = Body("Paddle", Vec3(0.5f, 0, 0));
    Rb(paddle).SetIsKinematic(true);
    auto& paddleLog = paddle.AddComponent<Listener>();
    Object& other = Body("Other", Vec3(0.5f, 0.5f, 0));
    Rb(other).SetIsKinematic(true);
    Step(5);
    EXPECT_TRUE(wallLog.calls.empty());
    EXPECT_TRUE(paddleLog.calls.empty());
    EXPECT_EQ(paddle.Position(), Vec3(0.5f, 0, 0));
}

TEST_F(PhysicsTest, EachColliderOfACompoundBodyMakesItsOwnPair) {
    Object& floor = StaticBox("Floor", Vec3(0, -0.5f, 0), Vec3(10, 1, 10));
    auto& floorLog = floor.AddComponent<Listener>();
    Object& figure = engine.CreateObject("Figure");
    figure.SetPosition(Vec3(0, 1, 0));
    figure.AddComponent<Rigidbody>();
    auto& figureLog = figure.AddComponent<Listener>();
    Listener* footLogs[2];
    physics::Collider* feet[2];
    // The feet sit symmetrically, so the figure comes down level. Their undersides start at 1 -
    // 0.5 - 0.1 = 0.4 m, about 14 of the 60 steps.
    for (int i = 0; i < 2; ++i) {
        Object& foot = figure.CreateChild(i == 0 ? "LeftFoot" : "RightFoot");
        foot.SetLocalPosition(Vec3(i == 0 ? -0.5f : 0.5f, -0.5f, 0));
        auto& box = foot.AddComponent<physics::BoxCollider>();
        box.size = Vec3(0.4f, 0.2f, 0.4f);
        feet[i] = &box;
        footLogs[i] = &foot.AddComponent<Listener>();
    }
    Step(60);
    EXPECT_EQ(floorLog.Count("Enter:LeftFoot"), 1);
    EXPECT_EQ(floorLog.Count("Enter:RightFoot"), 1);
    EXPECT_EQ(figureLog.Count("Enter:Floor"), 2);  // once per foot
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(footLogs[i]->Count("Enter:Floor"), 1);
        // Each foot's listener must be given its own collider, which is what tells the contacts of
        // one compound body apart.
        EXPECT_EQ(footLogs[i]->lastThisCollider, feet[i]);
    }
}

// A listener that changes the world inside its callback.
class Meddler : public engine::Component, public physics::CollisionListener {
public:
    Object* victim = nullptr;
    Object* anchor = nullptr;
    int calls = 0;
    void OnCollisionEnter(const physics::Collision&) override {
        ++calls;
        // The collider is disabled inside the callback, so the world has to cope with a shape
        // leaving while contacts are still being handed out.
        victim->GetComponent<physics::BoxCollider>()->SetEnabled(false);
        engine::Destroy(*victim);
        Owner().GetComponent<Rigidbody>()->SetIsKinematic(true);
        auto& joint = Owner().AddComponent<physics::HingeJoint>();
        joint.SetConnectedBody(anchor->GetComponent<Rigidbody>());
    }
};

// Lets an exception escape from the callback. The test expects it to be logged once under
// component and method name, without silencing the listeners that follow.
class Thrower : public engine::Component, public physics::CollisionListener {
public:
    void OnCollisionEnter(const physics::Collision&) override { throw std::runtime_error("listener failed"); }
};

TEST_F(PhysicsTest, ListenersMayChangeTheWorldAndThrowDuringCallbacks) {
    engine::log::Capture capture;
    Object& floor = StaticBox("Floor", Vec3(0, -0.5f, 0), Vec3(10, 1, 10));
    auto& floorLog = floor.AddComponent<Listener>();
    Object& crate = Body("Crate", Vec3(0, 1.5f, 0));
    Object& victim = Body("Victim", Vec3(3, 0.55f, 0));  // lands first
    Object& anchor = Body("Anchor", Vec3(0, 5, 0));
    Rb(anchor).SetIsKinematic(true);
    // The order of adding matters: with the thrower first, both the meddler and the log show that
    // delivery goes on after the exception.
    crate.AddComponent<Thrower>();
    auto& meddler = crate.AddComponent<Meddler>();
    meddler.victim = &victim;
    meddler.anchor = &anchor;
    auto& crateLog = crate.AddComponent<Listener>();

    // The victim falls 0.05 m in about 5 steps, the crate 1 m in about 23, so the floor has logged
    // the victim's Enter before the crate's landing removes it.
    Step(60);
    EXPECT_EQ(meddler.calls, 1);
    EXPECT_EQ(crateLog.Count("Enter:Floor"), 1);  // after the thrower, still called
    EXPECT_EQ(capture.Count("Thrower.OnCollisionEnter: listener failed"), 1);
    EXPECT_TRUE(Rb(crate).isKinematic);
    EXPECT_EQ(world->ConstraintCount(), 1u);
    EXPECT_EQ(world->BodyCount(), 2u);  // the victim is gone
    EXPECT_EQ(floorLog.Count("Enter:Victim"), 1);
    EXPECT_EQ(floorLog.Count("Exit:Victim"), 0);  // it left the world without an exit
}

}  // namespace
}  // namespace physics_test
