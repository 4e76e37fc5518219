/*
 * Checks sphere overlaps and raycasts against a small scene: a floor, a trigger zone, a box on
 * layer 5 and a kinematic body with two colliders. The fixture builds the scene and runs one step,
 * and a test that adds objects steps again before it queries. Overlap results are compared as
 * ordered name lists, so the order in which the scene is created matters to the expected values.
 */
#include <algorithm>

#include "physics_fixture.h"

namespace physics_test {
namespace {

using physics::Collider;

// Keeps order and duplicates, so a collider reported twice makes the comparison fail.
std::vector<std::string> Names(const std::vector<Collider*>& colliders) {
    std::vector<std::string> names;
    for (Collider* c : colliders) names.push_back(c->Owner().Name());
    return names;
}

struct QueryTest : PhysicsTest {
    QueryTest() {
        // Centred at y -0.5 with height 1, the floor has its top at y 0. It spans -10 to 10 in x
        // and z.
        StaticBox("Floor", Vec3(0, -0.5f, 0), Vec3(20, 1, 20));
        StaticBox("Zone", Vec3(3, 1, 0), Vec3(1, 1, 1), true);
        StaticBox("Far", Vec3(0, 1, 10), Vec3(1, 1, 1)).GetComponent<Collider>()->layer = 5;
        // A body with two colliders, both inside the query sphere below.
        Object& figure = engine.CreateObject("Figure");
        figure.SetPosition(Vec3(-3, 1, 0));
        // Kinematic, so gravity does not pull the figure away from its place when a test steps.
        figure.AddComponent<physics::Rigidbody>().SetIsKinematic(true);
        for (float x : {-0.3f, 0.3f}) {
            // The colliders sit on children while the Rigidbody is on the parent. In x the spheres
            // span -3.55 to -3.05 and -2.95 to -2.45, leaving a gap around -3 that a ray can pass
            // through.
            Object& part = figure.CreateChild(x < 0 ? "Left" : "Right");
            part.SetLocalPosition(Vec3(x, 0, 0));
            part.AddComponent<physics::SphereCollider>().radius = 0.25f;
        }
        Step(1);
    }
};

TEST_F(QueryTest, OverlapSphereReportsEachTouchedColliderOnceAndHonoursFilters) {
    struct Case {
        const char* what;
        Vec3 center;
        float radius;
        int32_t mask;
        bool triggers;
        std::vector<std::string> expected;  // in collider id order
    };
    // In the first row the sphere reaches down to 0.5 - 0.6 = -0.1, below the floor's top, and its
    // centre is on the zone's lower face. For "just one part" the centre is about 0.51 from Left
    // and 0.86 from Right, against a combined radius of 0.55. The last row leaves a gap of 0.5 -
    // 0.49 = 0.01.
    const Case cases[] = {
        {"floor and zone", Vec3(3, 0.5f, 0), 0.6f, physics::kAllLayers, true, {"Floor", "Zone"}},
        {"triggers left out", Vec3(3, 0.5f, 0), 0.6f, physics::kAllLayers, false, {"Floor"}},
        {"both parts of a body", Vec3(-3, 1.5f, 0), 0.6f, physics::kAllLayers, true, {"Left", "Right"}},
        {"just one part", Vec3(-3.4f, 1.5f, 0), 0.3f, physics::kAllLayers, true, {"Left"}},
        {"nothing in the air", Vec3(0, 5, 0), 1.0f, physics::kAllLayers, true, {}},
        {"layer 5 in the mask", Vec3(0, 1, 10), 0.2f, 1 << 5, true, {"Far"}},
        {"layer 5 not in the mask", Vec3(0, 1, 10), 0.2f, 1 << 0, true, {}},
        {"the floor's edge, just outside", Vec3(10.5f, -0.5f, 0), 0.49f, physics::kAllLayers, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Names(world->OverlapSphere(c.center, c.radius, c.mask, c.triggers)), c.expected);
    }
}

TEST_F(QueryTest, OverlapSphereSeesABodyMovedSinceTheStep) {
    Object& crate = Body("Crate", Vec3(0, 5, 0));
    Rb(crate).SetIsKinematic(true);
    Step(1);
    EXPECT_EQ(Names(world->OverlapSphere(Vec3(0, 5, 0), 0.2f)), std::vector<std::string>{"Crate"});
    // No Step follows, so both queries below must see the new pose at once, and the old place must
    // already be empty.
    Rb(crate).SetPosition(Vec3(0, 8, 0));
    EXPECT_TRUE(world->OverlapSphere(Vec3(0, 5, 0), 0.2f).empty());
    EXPECT_EQ(Names(world->OverlapSphere(Vec3(0, 8, 0), 0.2f)), std::vector<std::string>{"Crate"});
}

TEST_F(QueryTest, RaycastReturnsTheNearestHitOrNothing) {
    StaticBox("Near", Vec3(6, 1, 0), Vec3(1, 1, 1));
    StaticBox("Farther", Vec3(9, 1, 0), Vec3(1, 1, 1));
    Step(1);
    struct Case {
        const char* what;
        Vec3 origin, direction;
        float maxDistance;
        bool triggers;
        const char* expected;  // nullptr: no hit
        float distance;
    };
    // Distances run to the near face: the zone's is at 3 - 0.5 = 2.5, Near's at 6 - 0.5 = 5.5 and
    // Left's at 5 - 0.25 = 4.75. The second row's direction has length 2, which shows that
    // distance is in world units and not in multiples of the direction.
    const Case cases[] = {
        {"the zone comes first", Vec3(0, 1, 0), Vec3(1, 0, 0), 100.0f, true, "Zone", 2.5f},
        {"past the zone when triggers are left out", Vec3(0, 1, 0), Vec3(2, 0, 0), 100.0f, false, "Near", 5.5f},
        {"too short", Vec3(0, 1, 0), Vec3(1, 0, 0), 2.0f, true, nullptr, 0.0f},
        {"away from everything", Vec3(0, 1, 0), Vec3(0, 1, 0), 100.0f, true, nullptr, 0.0f},
        {"down to the floor", Vec3(1, 4, 1), Vec3(0, -1, 0), 100.0f, true, "Floor", 4.0f},
        {"between the parts of a body", Vec3(-3, 1, 5), Vec3(0, 0, -1), 100.0f, true, nullptr, 0.0f},
        {"a part of a body", Vec3(-3.3f, 1, 5), Vec3(0, 0, -1), 100.0f, true, "Left", 4.75f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto hit = world->Raycast(c.origin, c.direction, c.maxDistance, physics::kAllLayers, c.triggers);
        if (!c.expected) {
            EXPECT_FALSE(hit.has_value());
            continue;
        }
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(hit->collider->Owner().Name(), c.expected);
        EXPECT_NEAR(hit->distance, c.distance, 1e-3f);
        const Vec3 unit = glm::normalize(c.direction);
        EXPECT_LT(glm::length(hit->point - (c.origin + unit * c.distance)), 1e-3f);
        // The rays that hit meet their surface head-on, so the normal points straight back along
        // the ray.
        EXPECT_NEAR(glm::dot(hit->normal, unit), -1.0f, 1e-3f);
    }
}

}  // namespace
}  // namespace physics_test
