// The engine's pair cache must leave Bullet exactly where its own cache would: the same pairs in
// the same order after every change, and the same bodies bit for bit after every step.

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "engine/physics/internal/pair_cache.h"

namespace {

using engine::physics::detail::PairCache;

// Drives two Bullet worlds through the same random adds, removals and steps, one given a null
// cache, for which Bullet makes its own, and one given the cache under test. Proxy pointers differ
// between the two, so pairs are turned into body indices before they are compared. A world borrows
// the cache it is given, so the cache is declared first and outlives it. A second test runs the
// new cache alone and counts a proxy's partners as bodies leave.
struct World {
    explicit World(btOverlappingPairCache* cache) : broadphase(cache) { world.setGravity(btVector3(0, -10, 0)); }
    // Members die in reverse order, so the bodies would go before the world that points at them;
    // they are taken out while both still exist.
    ~World() {
        for (auto& body : bodies)
            if (body && body->isInWorld()) world.removeRigidBody(body.get());
    }
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    btBoxShape box{btVector3(0.5f, 0.5f, 0.5f)};
    btBoxShape wide{btVector3(40.0f, 0.5f, 40.0f)};  // one object in pairs with nearly all
    std::vector<std::unique_ptr<btRigidBody>> bodies;

    // A body is made the first time its index is used and kept after that, so its shape and mass
    // come from that first call and a later moving flag changes nothing. Index 0 is the wide
    // static box whatever the flag says.
    void Add(size_t i, btVector3 at, bool moving) {
        if (i >= bodies.size()) bodies.resize(i + 1);
        if (!bodies[i]) {
            btCollisionShape* shape = i == 0 ? static_cast<btCollisionShape*>(&wide) : &box;
            btVector3 inertia(0, 0, 0);
            const float mass = moving && i != 0 ? 1.0f : 0.0f;
            if (mass > 0) shape->calculateLocalInertia(mass, inertia);
            bodies[i] = std::make_unique<btRigidBody>(mass, nullptr, shape, inertia);
        }
        // The place is set first because adding the body computes its bounds from the transform.
        bodies[i]->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
        world.addRigidBody(bodies[i].get());
    }
    void Remove(size_t i) { world.removeRigidBody(bodies[i].get()); }
    bool In(size_t i) const { return i < bodies.size() && bodies[i] && bodies[i]->isInWorld(); }

    // The pairs as the bodies' indices, in array order, and whether each still has its algorithm.
    std::vector<int> Pairs() {
        // Bodies 0 and 3 in a pair with an algorithm give 0, 3, 1. A removed body has a null
        // handle and so matches no proxy.
        std::vector<int> out;
        btBroadphasePairArray& pairs = world.getPairCache()->getOverlappingPairArray();
        for (int p = 0; p < pairs.size(); ++p) {
            for (btBroadphaseProxy* proxy : {pairs[p].m_pProxy0, pairs[p].m_pProxy1})
                for (size_t i = 0; i < bodies.size(); ++i)
                    if (bodies[i] && bodies[i]->getBroadphaseHandle() == proxy) out.push_back(static_cast<int>(i));
            out.push_back(pairs[p].m_algorithm != nullptr);
        }
        return out;
    }
    std::vector<unsigned char> Poses() {
        std::vector<unsigned char> out;
        for (auto& body : bodies) {
            if (!body) continue;
            const btTransform& t = body->getWorldTransform();
            const auto* bytes = reinterpret_cast<const unsigned char*>(&t);
            out.insert(out.end(), bytes, bytes + sizeof t);
        }
        return out;
    }
};

TEST(PairCache, RandomAddsRemovesAndStepsMatchBulletsOwnCache) {
    for (unsigned seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(seed);
        PairCache ours;
        World stock(nullptr), mine(&ours);
        std::mt19937 random(seed);
        std::uniform_real_distribution<float> coordinate(-6.0f, 6.0f);
        constexpr size_t kBodies = 60;
        for (int round = 0; round < 400; ++round) {
            const size_t i = random() % kBodies;
            const int action = static_cast<int>(random() % 10);
            if (action < 6) {
                // Clustered, so most bodies overlap several others and the wide floor.
                const btVector3 at(coordinate(random), coordinate(random) * 0.3f + 1.0f, coordinate(random) * 0.3f);
                const bool moving = random() % 3 != 0;
                // Bullet must not get a body twice, so one already in is taken out and comes back
                // with a new proxy.
                if (stock.In(i)) {
                    stock.Remove(i);
                    mine.Remove(i);
                }
                stock.Add(i, at, moving);
                mine.Add(i, at, moving);
            } else if (action < 8) {
                if (!stock.In(i)) continue;
                stock.Remove(i);
                mine.Remove(i);
            } else {
                // With 0 substeps Bullet takes the whole 0.02 s as one step instead of cutting it
                // into fixed ones.
                stock.world.stepSimulation(1.0f / 50.0f, 0);
                mine.world.stepSimulation(1.0f / 50.0f, 0);
            }
            ASSERT_EQ(stock.Pairs(), mine.Pairs()) << "round " << round;
            const std::vector<unsigned char> a = stock.Poses(), b = mine.Poses();
            ASSERT_TRUE(a == b) << "round " << round;
        }
        EXPECT_GT(stock.world.getPairCache()->getNumOverlappingPairs(), 10);  // the case was crowded
    }
}

TEST(PairCache, AProxyLeavingTakesItsPartnersWithIt) {
    PairCache ours;
    World mine(&ours);
    // Centres run from x 0 to 0.5 and the boxes are 1 wide, so all six overlap: 15 pairs, five
    // partners each.
    for (size_t i = 0; i < 6; ++i) mine.Add(i, btVector3(0.1f * static_cast<float>(i), 1.0f, 0.0f), true);
    mine.world.performDiscreteCollisionDetection();
    btBroadphaseProxy* floor = mine.bodies[0]->getBroadphaseHandle();
    btBroadphaseProxy* first = mine.bodies[1]->getBroadphaseHandle();
    EXPECT_EQ(ours.PartnerCount(floor), 5u);
    EXPECT_EQ(ours.PartnerCount(first), 5u);
    // This also frees the floor's proxy, so its pointer is not used from here on.
    mine.Remove(0);
    EXPECT_EQ(ours.PartnerCount(first), 4u);
    for (size_t i = 1; i < 6; ++i) mine.Remove(i);
    EXPECT_EQ(ours.getNumOverlappingPairs(), 0);
}

}  // namespace
