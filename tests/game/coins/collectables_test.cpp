// Collectables pulled in by a collector's trigger; a coin announces its arrival.

#include "game/behaviours/collectables.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "tests/game/coins/coins_fixture.h"

namespace coins_testing {
namespace {

namespace physics = engine::physics;

// The base constructor has already made the engine and its scene when physics is added here.
// Collectors need it because they notice coins through trigger contacts.
struct CollectablesTest : CoinsTest {
    CollectablesTest() { engine.AddSystem(std::make_unique<physics::PhysicsWorld>()); }

    Core::Collector& MakeCollector(const std::string& name, Vec3 at) {
        Object& object = engine.CreateObject(name);
        object.SetPosition(at);
        object.AddComponent<physics::SphereCollider>().isTrigger = true;
        auto& collector = object.AddComponent<Core::Collector>();
        // Two tags are accepted; a coin made with the default tag matches the first.
        collector.targetTags = {"Coin", "Gem"};
        return collector;
    }
    template <class C = Core::CoinCollectable>
    C& MakeCoin(Vec3 at, const std::string& tag = "Coin") {
        Object& object = engine.CreateObject("Coin");
        object.SetTag(tag);
        object.SetPosition(at);
        // A kinematic body is not moved by gravity or contacts, so the coin's path comes from its
        // collection alone.
        object.AddComponent<physics::Rigidbody>().SetIsKinematic(true);
        object.AddComponent<physics::SphereCollider>().radius = 0.1f;
        return object.AddComponent<C>();
    }
    // Steps of 0.02 s, so 50 frames make one second.
    void Step(int frames) { engine.Frames(frames, 0.02f); }
};

TEST_F(CollectablesTest, ACoinReachingTheCollectorAnnouncesItsPlaceOnceAndIsGone) {
    RecordEvents();
    Core::Collector& collector = MakeCollector("Player", Vec3(0.0f));
    collector.collectSpeed = 1.0f;
    Object& tip = collector.Owner().CreateChild("Tip");
    tip.SetLocalPosition(Vec3(1.2f, 0.0f, 0.0f));
    collector.tip = &tip;
    // The reference turns empty once the coin is destroyed, which makes the later check possible
    // without touching a dead object.
    engine::Ref<Core::CoinCollectable> coin = &MakeCoin(Vec3(0.0f, 0.0f, 0.0f));
    Step(2);
    ASSERT_TRUE(coin);
    // Two frames are enough for the trigger contact to claim the coin, which is still flying at
    // this point.
    EXPECT_FALSE(coin->CanBeCollected());
    // 1.2 units at 1 unit per second, arriving within 0.2 units: about one second.
    Step(45);
    // 47 frames are 0.94 s, so at least 0.26 of the 1.2 units remain, still outside the arrival
    // distance of 0.2.
    EXPECT_TRUE(journal.empty());
    Step(10);
    EXPECT_FALSE(coin);
    EXPECT_EQ(journal, (Journal{"Collect 1,0,0"}));
    Step(20);
    EXPECT_EQ(journal.size(), 1u);
}

TEST_F(CollectablesTest, ACollectableTakenByOneCollectorIgnoresTheSecond) {
    Core::Collector& first = MakeCollector("First", Vec3(0.0f));
    Core::Collector& second = MakeCollector("Second", Vec3(6.0f, 0.0f, 0.0f));
    first.Collect(MakeCoin(Vec3(3.0f, 0.0f, 0.0f)));
    auto& coin = *engine.FindComponent<Core::CoinCollectable>();
    second.Collect(coin);
    Step(60);
    // 60 frames are 1.2 s, so the coin has gone from 3 to 1.8. Had the second collector taken
    // over, it would be moving toward 6 instead.
    EXPECT_NEAR(coin.Owner().Position().x, 1.8f, 0.05f);  // toward the first, at its speed
    Step(300);
    EXPECT_EQ(engine.FindComponent<Core::CoinCollectable>(), nullptr);
}

// Being collected takes both an accepted tag and a collectable component. The first object has the
// component but the wrong tag, the rock has the tag but no component, and both lie inside the
// trigger.
TEST_F(CollectablesTest, UntaggedOrPlainCollidersAreIgnored) {
    RecordEvents();
    MakeCollector("Player", Vec3(0.0f));
    auto& untagged = MakeCoin(Vec3(0.0f), "Untagged");
    Object& plain = engine.CreateObject("Rock");
    plain.SetTag("Coin");
    plain.AddComponent<physics::Rigidbody>().SetIsKinematic(true);
    plain.AddComponent<physics::SphereCollider>();
    Step(5);
    EXPECT_TRUE(untagged.CanBeCollected());
    EXPECT_FALSE(plain.IsDestroyPending());
    EXPECT_TRUE(journal.empty()) << "neither announced a collection";
}

TEST_F(CollectablesTest, AFlightWaitsWhileItsTargetIsHiddenAndCancelStopsItForGood) {
    Object& target = engine.CreateObject("Target");
    // There is no collector in this scene; the flight is started by calling Collect directly,
    // which does not look at the tag.
    auto& coin = MakeCoin<Core::Collectable>(Vec3(5.0f, 0.0f, 0.0f), "Untagged");
    coin.Collect(&target, 2.0f);
    Step(10);
    const Vec3 moving = coin.Owner().Position();
    EXPECT_LT(moving.x, 5.0f);
    target.SetActive(false);
    Step(10);
    // Exact equality, since a waiting flight must not creep at all; after reactivation it goes on
    // from this same place.
    EXPECT_EQ(coin.Owner().Position(), moving);
    target.SetActive(true);
    Step(10);
    EXPECT_LT(coin.Owner().Position().x, moving.x);
    coin.CancelCollect();
    const Vec3 stopped = coin.Owner().Position();
    Step(10);
    // The target is still active here, so it is the cancel that holds the coin, not the waiting
    // tested above.
    EXPECT_EQ(coin.Owner().Position(), stopped);
    coin.Collect(&target, 2.0f);  // never again
    Step(10);
    EXPECT_EQ(coin.Owner().Position(), stopped);
}

}  // namespace
}  // namespace coins_testing
