/*
 * Exercises the typed event classes from the sender's call to the arguments a handler receives.
 * Each test subscribes handlers, sends through the event class and compares what was recorded,
 * either in the fixture's journal or in local variables. Together they pin down that the number of
 * values selects the handlers, that event classes do not share subscribers, and that a handler can
 * fill in a request for the sender. The long table near the end repeats one subscribe-and-send
 * round trip for many events, with its result turned into text.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "bus_fixture.h"
#include "game/events/game_events.h"

namespace {

using bus_testing::BusTest;
using bus_testing::Journal;
using bus_testing::Receiver;
using namespace Core;

using GameEvents = BusTest;

TEST_F(GameEvents, CameraChangeFormsReachOnlyHandlersOfTheirOwnCount) {
    Receiver& camera = AddReceiver("camera");
    // Receiver::Camera is overloaded, so the signature is spelled out to pick the overload. Both
    // handlers sit under the same event and differ only in how many values they take.
    CameraChangeEvent::Subscribe(EventHandler::Of<void(CameraCode)>(&camera, &Receiver::Camera));
    CameraChangeEvent::Subscribe(EventHandler::Of<void(CameraCode, float)>(&camera, &Receiver::Camera));

    CameraChangeEvent::Send(CameraCode::LevelWin);
    CameraChangeEvent::Send(CameraCode::LevelLose, 0.5f);
    // The one-value send yields only the first entry and the two-value send only the second. If
    // the count were ignored there would be more than two entries or an error.
    EXPECT_EQ(journal, (Journal{"camera: camera 1", "camera: camera 2 0.500000"}));
    EXPECT_TRUE(capture.Lines().empty()) << "skipped handlers are skipped silently";
}

TEST_F(GameEvents, SetScreenTwoValueFormReachesNoOneValueHandler) {
    int screens = 0;
    ScreenCode last = ScreenCode::None;
    SetScreenEvent::Subscribe(EventHandler::Callable(&screens, [&](ScreenCode code) {
        ++screens;
        last = code;
    }));
    // Two values meet a handler that takes one, so it is passed over without an error and both
    // screens and last keep their starting values.
    SetScreenEvent::Send(ScreenCode::LevelEndWin, 1.0f);
    EXPECT_EQ(screens, 0);
    SetScreenEvent::Send(ScreenCode::GamePlay);
    EXPECT_EQ(screens, 1);
    EXPECT_EQ(last, ScreenCode::GamePlay);
    EXPECT_TRUE(capture.Lines().empty());
}

TEST_F(GameEvents, RequestsAreFilledInByTheHandlerOrStayZero) {
    RequestCoinEventArgs unanswered;
    // Nobody is subscribed yet, so the arguments come back exactly as they were constructed. A
    // sender therefore cannot tell a missing handler from a wallet holding 0 coins.
    RequestCoinEvent::Send(unanswered);
    EXPECT_EQ(unanswered.numberOfCoins, 0);

    struct Wallet {
        int32_t total = 250;
        // One handler takes its arguments by reference and the next by pointer. Both must write
        // into the sender's own object, because a copy would leave the sender with 0.
        void RequestCoins(RequestCoinEventArgs& e) { e.numberOfCoins = total; }
        void GetProgressionStatus(ProgressionStatusEventArgs* e) { e->levelIndex = 7; }
    } wallet;
    // The target here is a plain local struct, which shows that a handler's object need not be a
    // component.
    RequestCoinEvent::Subscribe({&wallet, &Wallet::RequestCoins});
    ProgressionStatusEvent::Subscribe({&wallet, &Wallet::GetProgressionStatus});
    RequestCoinEventArgs answered;
    RequestCoinEvent::Send(answered);
    ProgressionStatusEventArgs status;
    ProgressionStatusEvent::Send(status);
    EXPECT_EQ(answered.numberOfCoins, 250);
    EXPECT_EQ(status.levelIndex, 7);
}

TEST_F(GameEvents, FailingHandlerNamesTheEventClassAndReachesTheSender) {
    Receiver& a = AddReceiver("a");
    Receiver& b = AddReceiver("b");
    LoadCurrentProgressionEvent::Subscribe({&a, &Receiver::Fail});
    LoadCurrentProgressionEvent::Subscribe({&b, &Receiver::NoArgs});
    // The exception passes through the bus to the sender and ends the send, so b, subscribed
    // second, leaves no entry in the journal.
    EXPECT_THROW(LoadCurrentProgressionEvent::Send(), std::runtime_error);
    EXPECT_EQ(journal, (Journal{"a: fail"}));
    EXPECT_EQ(capture.Texts(), (std::vector<std::string>{"LoadCurrentProgressionEvent"}));
}

TEST_F(GameEvents, EventClassesAreSeparateKeys) {
    Receiver& r = AddReceiver();
    LevelEndedEvent::Subscribe({&r, &Receiver::NoArgs});
    // Neither of these events has a subscriber. An entry in the journal would mean that they share
    // a key with LevelEndedEvent.
    PlayerWinEvent::Send();
    PlayerLoseEvent::Send();
    EXPECT_TRUE(journal.empty());
    // The handler is built afresh from the same object and method, and that is enough to find and
    // remove the earlier one.
    LevelEndedEvent::Unsubscribe({&r, &Receiver::NoArgs});
    LevelEndedEvent::Send();
    EXPECT_TRUE(journal.empty());
}

// Every Send form carries its values with the types a handler of the event's list takes.
TEST_F(GameEvents, EverySendFormReachesAHandlerOfItsParameterList) {
    // Each handler writes its arguments here as text, so events with quite different parameter
    // lists can be checked by one string comparison.
    std::string seen;
    auto note = [&](std::string what) { seen = std::move(what); };
    // Lambdas have no object of their own, so this address is passed as their target. All cases
    // can share it because each subscribes under a different event.
    const void* id = &seen;
    // One row of the table: run subscribes a handler and sends the event, and expected is the text
    // that the handler should then have left in seen. The event name only labels a failure.
    struct Case {
        const char* event;
        std::function<void()> run;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"AddCoinEvent",
         [&] {
             // The flag adds an s when true, so 5 and true give 5s. A lost or swapped value would
             // change the text.
             AddCoinEvent::Subscribe(
                 EventHandler::Callable(id, [&](int32_t n, bool s) { note(std::to_string(n) + (s ? "s" : "")); }));
             AddCoinEvent::Send(5, true);
         },
         "5s"},
        {"AddCoinToTheCounterEvent",
         [&] {
             AddCoinToTheCounterEvent::Subscribe(
                 EventHandler::Callable(id, [&](int32_t n) { note(std::to_string(n)); }));
             AddCoinToTheCounterEvent::Send(3);
         },
         "3"},
        {"CameraShakeEvent",
         [&] {
             // Adding the two floats checks both in one number: 1.0 + 0.5 is 1.5, which
             // std::to_string prints with six decimals.
             CameraShakeEvent::Subscribe(
                 EventHandler::Callable(id, [&](float s, float d) { note(std::to_string(s + d)); }));
             CameraShakeEvent::Send(1.0f, 0.5f);
         },
         "1.500000"},
        {"CoinCollectEvent",
         [&] {
             // Only y is noted, and it is the only component that is not zero, so mixed-up
             // components would print 0.000000.
             CoinCollectEvent::Subscribe(
                 EventHandler::Callable(id, [&](engine::Vec3 p) { note(std::to_string(p.y)); }));
             CoinCollectEvent::Send(engine::Vec3(0, 2, 0));
         },
         "2.000000"},
        {"FeedbackEvent",
         [&] {
             // The second parameter is unused but has to be there: a handler taking one value
             // would be skipped by this two-value send.
             FeedbackEvent::Subscribe(
                 EventHandler::Callable(id, [&](FeedbackType t, float) { note(std::to_string(int(t))); }));
             FeedbackEvent::Send(FeedbackType::Fever, 1.0f);
         },
         "21"},
        {"GamePlayingEndedEvent",
         [&] {
             GamePlayingEndedEvent::Subscribe(TypedEventHandler<>::Callable(id, [&] { note("ended"); }));
             GamePlayingEndedEvent::Send();
         },
         "ended"},
        {"GameStartedEvent",
         [&] {
             GameStartedEvent::Subscribe(EventHandler::Callable(id, [&] { note("started"); }));
             GameStartedEvent::Send();
         },
         "started"},
        {"GameStartedPlayingEvent",
         [&] {
             GameStartedPlayingEvent::Subscribe(TypedEventHandler<>::Callable(id, [&] { note("playing"); }));
             GameStartedPlayingEvent::Send();
         },
         "playing"},
        {"GenericEvent",
         [&] {
             // The name arrives as its own argument and the remaining values as one ArgList, so
             // the handler sees two arguments however long the list is. Here the list holds 1 and
             // 2.0f: its size is 2 and its element 1 is the float.
             GenericEvent::Subscribe(EventHandler::Callable(id, [&](const std::string& name, const ArgList& args) {
                 note(name + " " + std::to_string(args.Size()) + " " + std::to_string(args[1].Get<float>()));
             }));
             GenericEvent::Send("boost", {1, 2.0f});
         },
         "boost 2 2.000000"},
        {"InitializeLoadingScreenEvent",
         [&] {
             InitializeLoadingScreenEvent::Subscribe(TypedEventHandler<>::Callable(id, [&] { note("init"); }));
             InitializeLoadingScreenEvent::Send();
         },
         "init"},
        {"LevelStartedEvent",
         [&] {
             LevelStartedEvent::Subscribe(TypedEventHandler<>::Callable(id, [&] { note("level"); }));
             LevelStartedEvent::Send();
         },
         "level"},
        {"ProgressBarFillEvent",
         [&] {
             // The handler type lists std::string while the lambda takes a std::string_view, so
             // this also covers a parameter that is only convertible from the listed type. The
             // expected text is bar, 0.250000 and 2 run together.
             ProgressBarFillEvent::Subscribe(TypedEventHandler<std::string, float, int32_t>::Callable(
                 id, [&](std::string_view e, float r, int32_t i) {
                     note(std::string(e) + std::to_string(r) + std::to_string(i));
                 }));
             ProgressBarFillEvent::Send("bar", 0.25f, 2);
         },
         "bar0.2500002"},
        {"ProgressLoadingScreenEvent",
         [&] {
             ProgressLoadingScreenEvent::Subscribe(
                 TypedEventHandler<float>::Callable(id, [&](float r) { note(std::to_string(r)); }));
             ProgressLoadingScreenEvent::Send(0.75f);
         },
         "0.750000"},
        {"ProgressionEvent",
         [&] {
             ProgressionEvent::Subscribe(EventHandler::Callable(id, [&] { note("progress"); }));
             ProgressionEvent::Send();
         },
         "progress"},
        {"RankingEvent",
         [&] {
             RankingEvent::Subscribe(TypedEventHandler<PlayerType, float>::Callable(
                 id, [&](PlayerType p, float) { note(std::to_string(int(p))); }));
             RankingEvent::Send(PlayerType::AI, 0.1f);
         },
         "1"},
        {"ReduceCoinEvent",
         [&] {
             // The sign is flipped so that the text differs from what AddCoinEvent's handler would
             // write: 4 and false give -4 with no s.
             ReduceCoinEvent::Subscribe(
                 EventHandler::Callable(id, [&](int32_t n, bool s) { note(std::to_string(-n) + (s ? "s" : "")); }));
             ReduceCoinEvent::Send(4, false);
         },
         "-4"},
        {"SaveCoinEvent",
         [&] {
             SaveCoinEvent::Subscribe(EventHandler::Callable(id, [&] { note("save"); }));
             SaveCoinEvent::Send();
         },
         "save"},
        {"SetActiveUIElementEvent",
         [&] {
             SetActiveUIElementEvent::Subscribe(
                 EventHandler::Callable(id, [&](const std::string& e, bool on) { note(e + (on ? "+" : "-")); }));
             SetActiveUIElementEvent::Send("hand", true);
         },
         "hand+"},
        {"UpdateCoinCountersEvent",
         [&] {
             UpdateCoinCountersEvent::Subscribe(TypedEventHandler<>::Callable(id, [&] { note("counters"); }));
             UpdateCoinCountersEvent::Send();
         },
         "counters"},
        {"UpdateCoinEvent",
         [&] {
             UpdateCoinEvent::Subscribe(
                 TypedEventHandler<int32_t>::Callable(id, [&](int32_t n) { note(std::to_string(n)); }));
             UpdateCoinEvent::Send(10);
         },
         "10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        // Without this, a handler that was skipped would leave the previous row's text behind, and
        // the failure message would show a misleading value.
        seen.clear();
        c.run();
        EXPECT_EQ(seen, c.expected);
    }
    // A skipped handler logs nothing, so silence alone proves little; together with the matching
    // texts it shows that no send failed on the way.
    EXPECT_TRUE(capture.Lines().empty());
}

}  // namespace
