/*
 * Tests the event bus itself: the order of handlers, changes made while a send is running,
 * failures, nested sends and the lifetime of the bus object. Most tests subscribe receivers under
 * one key, send values and compare the shared journal, which records calls in the order they
 * happen. Captured log lines show what the bus reports when a handler throws. The later tests
 * disable, destroy or replace the bus and check which calls bring a new one to life and that old
 * subscriptions stay behind.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "bus_fixture.h"
#include "game/events/event_helper_functions.h"
#include "game/events/game_events.h"
#include "game/events/mediator.h"

namespace {

using bus_testing::BusTest;
using bus_testing::Journal;
using bus_testing::Receiver;
using Core::EventHandler;
using Core::EventKey;
using Core::Mediator;

// The bus tests use their own event class as key, so no typed event's rules get in the way.
struct TestEvent {};
const EventKey kKey = EventKey::Of<TestEvent>();

using MediatorTest = BusTest;

TEST_F(MediatorTest, FirstUseCreatesAUsableBusNamedMediator) {
    // The fixture starts each test without a bus; the subscribe below is what creates it.
    ASSERT_TRUE(Mediator::IsNull());
    Receiver& r = AddReceiver();
    Core::EventHelperFunctions::Subscribe(kKey, {&r, &Receiver::NoArgs});
    ASSERT_FALSE(Mediator::IsNull());
    EXPECT_EQ(Mediator::Instance().Owner().Name(), "Mediator");
    Core::EventHelperFunctions::Send(kKey, {});
    EXPECT_EQ(journal, (Journal{"r: ()"}));
}

TEST_F(MediatorTest, HandlersRunInSubscriptionOrderAndTwiceWhenSubscribedTwice) {
    Receiver& a = AddReceiver("a");
    Receiver& b = AddReceiver("b");
    Mediator& bus = Mediator::Instance();
    bus.Subscribe({&a, &Receiver::Int}, kKey);
    bus.Subscribe({&b, &Receiver::Int}, kKey);
    bus.Subscribe({&a, &Receiver::Int}, kKey);

    bus.SendEvent(kKey, {1});
    EXPECT_EQ(journal, (Journal{"a: int 1", "b: int 1", "a: int 1"}));

    journal.clear();
    // The list is a, b, a. Removing the first a leaves b, a, so the next send reaches b before a,
    // whereas removing the last one would have kept a in front.
    bus.Unsubscribe({&a, &Receiver::Int}, kKey);
    bus.SendEvent(kKey, {2});
    EXPECT_EQ(journal, (Journal{"b: int 2", "a: int 2"})) << "one unsubscribe removes the first occurrence only";
}

TEST_F(MediatorTest, SendOrUnsubscribeWithNobodySubscribedIsSilent) {
    Receiver& r = AddReceiver();
    Mediator& bus = Mediator::Instance();
    bus.SendEvent(kKey, {1});
    bus.Unsubscribe({&r, &Receiver::Int}, kKey);
    bus.Subscribe({&r, &Receiver::Float}, kKey);
    // Same target but another method, so nothing matches and the Float subscription stays. Both
    // parts decide whether two handlers are equal.
    bus.Unsubscribe({&r, &Receiver::Int}, kKey);
    EXPECT_EQ(bus.HandlerCount(kKey), 1u);
    EXPECT_TRUE(capture.Lines().empty());
}

TEST_F(MediatorTest, ChangesDuringASendTakeEffectFromTheNextSend) {
    Receiver& a = AddReceiver("a");
    Receiver& b = AddReceiver("b");
    Receiver& late = AddReceiver("late");
    Mediator& bus = Mediator::Instance();
    // Kept in a variable because the same handler is needed again to unsubscribe it after the
    // first send.
    const EventHandler first = EventHandler::Callable(&a, [&] {
        journal.push_back("first");
        bus.Unsubscribe({&b, &Receiver::NoArgs}, kKey);
        bus.Subscribe({&late, &Receiver::NoArgs}, kKey);
    });
    bus.Subscribe(first, kKey);
    bus.Subscribe({&b, &Receiver::NoArgs}, kKey);

    bus.SendEvent(kKey, {});
    EXPECT_EQ(journal, (Journal{"first", "b: ()"})) << "removed handler still runs; added one waits";

    journal.clear();
    // The first send left the list as first, late. Taking first out leaves late alone, and keeps
    // its lambda from subscribing late a second time.
    bus.Unsubscribe(first, kKey);
    bus.SendEvent(kKey, {});
    EXPECT_EQ(journal, (Journal{"late: ()"}));
}

// Handlers of one class and method in a row are called together; what one of them does to the
// others must still follow the rules of a send.
class Actor : public engine::Component {
public:
    Actor(Journal& journal, std::string label) : _journal(&journal), _label(std::move(label)) {}
    // Empty by default, so an actor only records its call unless a test gives it something to do
    // during the send.
    std::function<void()> action;
    void Act(int32_t n) {
        _journal->push_back(_label + " " + std::to_string(n));
        if (action) action();
    }

private:
    Journal* _journal;
    std::string _label;
};

TEST_F(MediatorTest, WithinHandlersOfOneKindChangesWaitAndDestroyedTargetsAreSkipped) {
    auto actor = [&](const std::string& label) -> Actor& {
        return scene->CreateObject(label).AddComponent<Actor>(journal, label);
    };
    Actor& a = actor("a");
    Actor& b = actor("b");
    Actor& c = actor("c");
    Actor& d = actor("d");
    Actor& late = actor("late");
    Mediator& bus = Mediator::Instance();
    for (Actor* each : {&a, &b, &c, &d}) bus.Subscribe({each, &Actor::Act}, kKey);
    // Runs while a is being called, with b, c and d still to come. Destroying b counts at once,
    // but removing c and adding late wait for the next send, hence a, c, d.
    a.action = [&] {
        engine.Destroy(b.Owner());
        bus.Unsubscribe({&c, &Actor::Act}, kKey);
        bus.Subscribe({&late, &Actor::Act}, kKey);
    };

    bus.SendEvent(kKey, {1});
    EXPECT_EQ(journal, (Journal{"a 1", "c 1", "d 1"})) << "b is being destroyed; c was removed during the send";

    journal.clear();
    // Cleared so that the second send does not destroy, remove and add all over again.
    a.action = nullptr;
    engine.Frame(bus_testing::kFrame);
    bus.SendEvent(kKey, {2});
    EXPECT_EQ(journal, (Journal{"a 2", "d 2", "late 2"}));
    // A float is sent to handlers taking int32_t. The very first call fails, so no actor adds to
    // the journal.
    EXPECT_THROW(bus.SendEvent(kKey, {2.5f}), Core::ArgumentTypeError) << "a wrong value stops the whole group";
    EXPECT_EQ(journal, (Journal{"a 2", "d 2", "late 2"}));
}

TEST_F(MediatorTest, FailingHandlerLogsTheKeyOnceAndStopsTheSend) {
    Receiver& a = AddReceiver("a");
    Receiver& b = AddReceiver("b");
    Mediator& bus = Mediator::Instance();
    bus.Subscribe({&a, &Receiver::Fail}, kKey);
    bus.Subscribe({&b, &Receiver::NoArgs}, kKey);

    EXPECT_THROW(bus.SendEvent(kKey, {}), std::runtime_error);
    EXPECT_EQ(journal, (Journal{"a: fail"}));
    // Exactly one line, at Info level, with the key's name as its text. The exception itself
    // carries the error on to the sender.
    ASSERT_EQ(capture.Lines().size(), 1u);
    EXPECT_EQ(capture.Lines()[0].level, engine::log::Level::Info);
    EXPECT_EQ(capture.Lines()[0].text, "TestEvent");
    EXPECT_EQ(bus.HandlerCount(kKey), 2u) << "the lists are unchanged by a failure";
}

TEST_F(MediatorTest, WrongValueTypeLogsTheKeyAndThrowsCountMismatchSkipsSilently) {
    Receiver& a = AddReceiver("a");
    Receiver& b = AddReceiver("b");
    Receiver& c = AddReceiver("c");
    Mediator& bus = Mediator::Instance();
    bus.Subscribe({&a, &Receiver::NoArgs}, kKey);  // count mismatch: skipped
    bus.Subscribe({&b, &Receiver::Int}, kKey);     // float for int: fails
    bus.Subscribe({&c, &Receiver::Float}, kKey);   // never reached

    // a is skipped because it takes no values, b takes one value of the wrong type and throws, and
    // c, which would have matched, is not reached. Only the type error is logged.
    EXPECT_THROW(bus.SendEvent(kKey, {1.5f}), Core::ArgumentTypeError);
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(capture.Texts(), (std::vector<std::string>{"TestEvent"}));
}

TEST_F(MediatorTest, NestedSendsRunInFullBeforeTheOuterSendGoesOn) {
    struct Inner {};
    const EventKey inner = EventKey::Of<Inner>();
    Receiver& a = AddReceiver("a");
    Receiver& b = AddReceiver("b");
    Mediator& bus = Mediator::Instance();
    int depth = 0;
    bus.Subscribe(EventHandler::Callable(&depth,
                                         [&](int32_t n) {
                                             journal.push_back("outer " + std::to_string(n));
                                             // The check on n ends the recursion: the send of 1
                                             // nests a send of 0, which nests no further one under
                                             // this key.
                                             if (n > 0) bus.SendEvent(kKey, {n - 1});
                                             bus.SendEvent(inner, {});
                                         }),
                  kKey);
    bus.Subscribe({&a, &Receiver::Int}, kKey);
    bus.Subscribe({&b, &Receiver::NoArgs}, inner);

    bus.SendEvent(kKey, {1});
    // The send of 0 completes, including its inner event and a, before the outer handler goes on
    // to send its own inner event. The outer send's a therefore comes last.
    EXPECT_EQ(journal, (Journal{"outer 1", "outer 0", "b: ()", "a: int 0", "b: ()", "a: int 1"}));
}

TEST_F(MediatorTest, FailureInANestedSendLogsEachKeyOnTheWayOut) {
    struct Inner {};
    const EventKey inner = EventKey::Of<Inner>();
    Receiver& a = AddReceiver("a");
    Mediator& bus = Mediator::Instance();
    bus.Subscribe(EventHandler::Callable(&bus, [&] { bus.SendEvent(inner, {}); }), kKey);
    bus.Subscribe({&a, &Receiver::Fail}, inner);

    EXPECT_THROW(bus.SendEvent(kKey, {}), std::runtime_error);
    // The exception leaves the inner send first and the outer one second, and each logs its own
    // key as it passes.
    EXPECT_EQ(capture.Texts(), (std::vector<std::string>{"Inner", "TestEvent"}));
    // The failure left the copy buffers consistent: a later send works normally.
    bus.Unsubscribe({&a, &Receiver::Fail}, inner);
    bus.SendEvent(kKey, {});
}

TEST_F(MediatorTest, DestroyedTargetIsSkipped) {
    Receiver& doomed = AddReceiver("doomed");
    Receiver& kept = AddReceiver("kept");
    Mediator& bus = Mediator::Instance();
    bus.Subscribe({&doomed, &Receiver::NoArgs}, kKey);
    bus.Subscribe({&kept, &Receiver::NoArgs}, kKey);

    engine.Destroy(doomed.Owner());
    // Sent before the frame has run, so the target is only marked for destruction. The second send
    // comes after the frame; both must skip it.
    bus.SendEvent(kKey, {});
    engine.Frame(bus_testing::kFrame);
    bus.SendEvent(kKey, {});
    EXPECT_EQ(journal, (Journal{"kept: ()", "kept: ()"}));
    EXPECT_TRUE(capture.Lines().empty());
}

TEST_F(MediatorTest, DisabledBusLetsGoSoUnsubscribeCreatesNothingAndSendStartsEmpty) {
    Receiver& r = AddReceiver();
    Core::EventHelperFunctions::Subscribe(kKey, {&r, &Receiver::NoArgs});
    Mediator& old = Mediator::Instance();
    const size_t roots = scene->RootCount();

    // Disabling clears the registration but keeps the object alive, which is why old can still be
    // queried below.
    old.SetEnabled(false);
    EXPECT_TRUE(Mediator::IsNull());
    Core::EventHelperFunctions::Unsubscribe(kKey, {&r, &Receiver::NoArgs});
    EXPECT_TRUE(Mediator::IsNull()) << "unsubscribing must not bring a bus to life";
    EXPECT_EQ(scene->RootCount(), roots);
    EXPECT_EQ(old.HandlerCount(kKey), 1u) << "the old bus was not reached";

    // Unlike unsubscribing, sending needs a bus and creates one. The new bus has no handlers, so
    // nothing reaches r.
    Core::EventHelperFunctions::Send(kKey, {});
    EXPECT_FALSE(Mediator::IsNull());
    EXPECT_NE(&Mediator::Instance(), &old);
    EXPECT_EQ(Mediator::Instance().HandlerCount(kKey), 0u);
    EXPECT_TRUE(journal.empty()) << "old subscriptions are not carried over";
}

TEST_F(MediatorTest, DestroyedBusIsReplacedByAFreshOne) {
    Receiver& r = AddReceiver();
    Core::EventHelperFunctions::Subscribe(kKey, {&r, &Receiver::NoArgs});
    engine.Destroy(Mediator::Instance().Owner());
    engine.Frame(bus_testing::kFrame);
    // Has to be checked before anything calls Instance() or sends, as either would create the
    // replacement.
    EXPECT_TRUE(Mediator::IsNull());
    Core::EventHelperFunctions::Send(kKey, {});
    EXPECT_TRUE(journal.empty());
}

TEST_F(MediatorTest, DisablingASecondBusLeavesTheLiveOneRegistered) {
    Mediator& live = Mediator::Instance();
    engine::Object& extra = scene->CreateObject("Extra");
    // Keeps the second bus from being enabled while it is added, so it can be registered first and
    // enabled afterwards.
    extra.SetActive(false);
    Mediator& second = extra.AddComponent<Mediator>();
    Mediator::SetInstance(&second);
    extra.SetActive(true);
    Mediator::SetInstance(&live);

    // The live bus is registered again by now, so disabling the second must not clear a
    // registration that belongs to another bus.
    second.SetEnabled(false);
    EXPECT_EQ(&Mediator::Instance(), &live);
}

TEST_F(MediatorTest, CallerChosenKeysCompareByTextAndNeverMeetTypedKeys) {
    Receiver& a = AddReceiver("a");
    Receiver& b = AddReceiver("b");
    const std::string id = "TestEvent";  // the typed key's text form, on purpose
    Core::GameEventSender::Subscribe(id, {&a, &Receiver::Int});
    Core::EventHelperFunctions::Subscribe(kKey, {&b, &Receiver::Int});

    // The key is put together at run time, so it can match only by its characters and not by the
    // address of a string. b, subscribed under the typed key with the same text, gets nothing.
    Core::GameEventSender::Send(std::string("Test") + "Event", {3});
    EXPECT_EQ(journal, (Journal{"a: int 3"}));

    journal.clear();
    Core::GameEventSender::Unsubscribe("TestEvent", {&a, &Receiver::Int});
    Core::GameEventSender::Send("TestEvent", {4});
    EXPECT_TRUE(journal.empty());
}

}  // namespace
