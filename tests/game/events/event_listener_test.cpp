/*
 * Checks that a component built on Core::EventListener holds one subscription while enabled and
 * none once it is disabled or destroyed. Element counts the calls it gets, and the tests compare
 * that count with the number of handlers on the bus. The last two tests cover the awkward order,
 * where the bus goes away before or along with its listeners and must not be created again.
 */
#include <gtest/gtest.h>

#include "bus_fixture.h"
#include "game/events/event_listener.h"
#include "game/events/game_events.h"

namespace {

using bus_testing::BusTest;
using Core::Mediator;

// Stands in for a user-interface element: one handler, added on enable, removed on disable.
class Element : public Core::EventListener {
public:
    int shown = 0;
    void SubscribeEvents() override {
        EventListener::SubscribeEvents();
        Core::UpdateCoinCountersEvent::Subscribe({this, &Element::Show});
    }
    void UnsubscribeEvents() override {
        EventListener::UnsubscribeEvents();
        Core::UpdateCoinCountersEvent::Unsubscribe({this, &Element::Show});
    }
    void Show() { ++shown; }
};

using EventListenerTest = BusTest;

// Mediator::Instance() creates a bus when there is none, so tests that expect no bus ask IsNull()
// and RootCount() instead of calling this.
size_t Subscriptions() { return Mediator::Instance().HandlerCount(Core::UpdateCoinCountersEvent::Key()); }

TEST_F(EventListenerTest, EnableAndDisableTwiceLeavesOneSubscription) {
    Element& element = scene->CreateObject("Element").AddComponent<Element>();
    EXPECT_EQ(Subscriptions(), 1u) << "set-up on an enabled component subscribes";
    for (int i = 0; i < 2; ++i) {
        element.SetEnabled(false);
        EXPECT_EQ(Subscriptions(), 0u);
        element.SetEnabled(true);
    }
    EXPECT_EQ(Subscriptions(), 1u);
    Core::UpdateCoinCountersEvent::Send();
    EXPECT_EQ(element.shown, 1);
}

TEST_F(EventListenerTest, InactiveAtSetUpSubscribesOnlyWhenFirstEnabled) {
    engine::Object& object = scene->CreateObject("Hidden");
    // Must come before AddComponent: on an active object the set-up would subscribe at once.
    object.SetActive(false);
    object.AddComponent<Element>();
    EXPECT_EQ(Subscriptions(), 0u);
    object.SetActive(true);
    EXPECT_EQ(Subscriptions(), 1u);
}

TEST_F(EventListenerTest, DestroyUnsubscribes) {
    Element& element = scene->CreateObject("Element").AddComponent<Element>();
    engine.Destroy(element.Owner());
    engine.Frame(bus_testing::kFrame);
    EXPECT_EQ(Subscriptions(), 0u);
}

TEST_F(EventListenerTest, DisabledWhileTheBusIsGoneCreatesNoBus) {
    Element& element = scene->CreateObject("Element").AddComponent<Element>();
    Mediator::Instance().SetEnabled(false);
    ASSERT_TRUE(Mediator::IsNull());
    // Taken after the bus was let go, so a bus created by the element's unsubscribe would show up
    // as one more root.
    const size_t roots = scene->RootCount();

    element.SetEnabled(false);
    EXPECT_TRUE(Mediator::IsNull());
    EXPECT_EQ(scene->RootCount(), roots);
}

TEST_F(EventListenerTest, BusAndElementsGoingTogetherCreateNoBus) {
    scene->CreateObject("Element").AddComponent<Element>();
    scene->CreateObject("Element2").AddComponent<Element>();
    Mediator::Instance();
    // The bus's own object is among the roots, so listeners and bus are torn down in the same
    // frame.
    for (engine::Object* root : scene->RootObjects()) engine.Destroy(*root);
    engine.Frame(bus_testing::kFrame);
    EXPECT_TRUE(Mediator::IsNull());
    EXPECT_EQ(scene->RootCount(), 0u) << "no bus was brought to life during the teardown";
}

}  // namespace
