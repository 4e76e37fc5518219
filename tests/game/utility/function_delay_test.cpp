/*
 * Schedules calls through FunctionDelayUtility and steps the engine by fixed frames to see when,
 * with what and whether they arrive. The first call creates a delayer object, which runs each
 * pending call as a routine. When the delay has passed, the action receives its arguments and its
 * outcome goes to the optional result handler. The Receiver component records what reaches it, and
 * the log capture and the count of live routines show how a routine ended.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/utility/function_delay_utility.h"

using Core::Arg;
using Core::EventHandler;
using Core::FunctionDelayerInstance;
using Core::FunctionDelayUtility;

namespace {

// 0.1 has no exact binary form, so ten frames may add up to slightly less or more than a second.
// The tests therefore check a frame short of a delay and a frame past it, not the exact boundary.
constexpr float kFrame = 0.1f;

struct Receiver : engine::Component {
    struct Call {
        int value;
        uint64_t frame;
        float time;
    };
    std::vector<Call> calls;
    std::vector<Arg> results;

    void Take(int value) { calls.push_back({value, engine::Time::FrameCount(), engine::Time::TimeSinceStart()}); }
    // Going through Take records the call as well, so a test can see both that the action ran and
    // what it returned.
    int Twice(int value) {
        Take(value);
        return value * 2;
    }
    void Fail(int) { throw std::runtime_error("handler broke"); }
    void TakeResult(const Arg& result) { results.push_back(result); }
    // These land in the same list as the action's own calls, with the result as the value and no
    // real time.
    void TakeIntResult(int result) { calls.push_back({result, engine::Time::FrameCount(), 0.0f}); }
};

int Square(int value) { return value * value; }
// This outlives a single test, so it is cleared before it is used.
std::vector<int> freeResults;
void TakeFreeResult(int result) { freeResults.push_back(result); }

struct FunctionDelayTest : ::testing::Test {
    FunctionDelayTest() { engine::log::SetPrinting(false); }
    ~FunctionDelayTest() override { engine::log::SetPrinting(true); }

    // Members are destroyed in reverse order, so the capture outlives the engine. receiver has to
    // stay below engine, which creates it.
    engine::log::Capture log;
    engine::Engine engine;
    Receiver& receiver = engine.CreateObject("receiver").AddComponent<Receiver>();

    void Frames(int count) {
        for (int i = 0; i < count; ++i) engine.Frame(kFrame);
    }
};

}  // namespace

TEST_F(FunctionDelayTest, ArrivesWithItsArgumentAfterTheDelayOnAFrameBoundary) {
    Frames(2);
    const float calledAt = engine::Time::TimeSinceStart();
    FunctionDelayUtility::CallDelayed({&receiver, &Receiver::Take}, 1.0f, {7});
    EXPECT_FALSE(FunctionDelayerInstance::IsNull()) << "the first call makes the delayer";

    Frames(9);
    EXPECT_TRUE(receiver.calls.empty()) << "0.9 s is not yet 1 s";
    Frames(2);
    ASSERT_EQ(receiver.calls.size(), 1u);
    EXPECT_EQ(receiver.calls[0].value, 7);
    // The call may come up to one frame late, because routines advance only on frames. The next
    // check allows it to be early only by rounding error.
    EXPECT_NEAR(receiver.calls[0].time - calledAt, 1.0f, kFrame + 1e-4f);
    EXPECT_GE(receiver.calls[0].time - calledAt, 1.0f - 1e-4f);

    Frames(20);
    EXPECT_EQ(receiver.calls.size(), 1u) << "called once";
    EXPECT_EQ(engine.LiveRoutineCount(), 0u);
}

TEST_F(FunctionDelayTest, ZeroOrNegativeDelayWaitsForTheNextFrame) {
    Frames(1);
    FunctionDelayUtility::CallDelayed({&receiver, &Receiver::Take}, 0.0f, {1});
    FunctionDelayUtility::CallDelayed({&receiver, &Receiver::Take}, -5.0f, {2});
    EXPECT_TRUE(receiver.calls.empty()) << "never inside the call itself";
    // Both calls are already scheduled here, and nothing has run yet. They must arrive in the very
    // next frame, callFrame + 1, since a negative delay counts as no delay.
    const uint64_t callFrame = engine::Time::FrameCount();
    Frames(1);
    ASSERT_EQ(receiver.calls.size(), 2u);
    EXPECT_EQ(receiver.calls[0].value, 1) << "in the order the routines were started";
    EXPECT_EQ(receiver.calls[1].value, 2);
    EXPECT_EQ(receiver.calls[0].frame, callFrame + 1);
}

TEST_F(FunctionDelayTest, ScaledTimeZeroHoldsAPendingCall) {
    FunctionDelayUtility::CallDelayed({&receiver, &Receiver::Take}, 0.5f, {3});
    // The delay counts scaled time, so the 50 frames at scale 0 add nothing. Afterwards 4 frames
    // make 0.4 s, short of the 0.5 s delay, and 2 more pass it.
    engine::Time::SetTimeScale(0.0f);
    Frames(50);
    EXPECT_TRUE(receiver.calls.empty());
    engine::Time::SetTimeScale(1.0f);
    Frames(4);
    EXPECT_TRUE(receiver.calls.empty());
    Frames(2);
    EXPECT_EQ(receiver.calls.size(), 1u);
}

TEST_F(FunctionDelayTest, ResultHandlerGetsTheResultOrNone) {
    FunctionDelayUtility::CallDelayed({&receiver, &Receiver::Twice}, 0.2f, {&receiver, &Receiver::TakeResult}, {21});
    // Take returns nothing, yet the result handler still runs and gets an empty Arg. The first
    // pair delivers 21 * 2 = 42.
    FunctionDelayUtility::CallDelayed({&receiver, &Receiver::Take}, 0.2f, {&receiver, &Receiver::TakeResult}, {5});
    Frames(3);
    ASSERT_EQ(receiver.results.size(), 2u);
    ASSERT_TRUE(receiver.results[0].Is<int>());
    EXPECT_EQ(receiver.results[0].Get<int>(), 42);
    EXPECT_FALSE(receiver.results[1].HasValue()) << "a handler without result passes none";

    // A typed result parameter takes the value as the bus would.
    receiver.calls.clear();
    FunctionDelayUtility::CallDelayed({&receiver, &Receiver::Twice}, 0.0f, {&receiver, &Receiver::TakeIntResult}, {4});
    Frames(1);
    // The first entry comes from Twice itself, which records 4. The second is its result, 8,
    // written by TakeIntResult.
    ASSERT_EQ(receiver.calls.size(), 2u);
    EXPECT_EQ(receiver.calls[1].value, 8);

    // Plain functions in both places.
    freeResults.clear();
    FunctionDelayUtility::CallDelayed(&Square, 0.0f, &TakeFreeResult, {3});
    Frames(1);
    EXPECT_EQ(freeResults, std::vector<int>{9});
}

TEST_F(FunctionDelayTest, MismatchOrFailureEndsOnlyThatRoutine) {
    struct Case {
        const char* what;
        Core::ArgList args;
        bool failingHandler;
        const char* logged;
    };
    const std::vector<Case> cases = {
        {"more values than parameters", {1, 2}, false, "given 2 values"},
        {"no values for one parameter", {}, false, "given 0 values"},
        {"a value of another type", {std::string("seven")}, false, "value 0 is"},
        {"a float where an int is taken", {7.0f}, false, "value 0 is"},
        {"the handler throws", {1}, true, "handler broke"},
    };
    // Each round starts a bad call and then a good one with the same delay, so a failure in the
    // first routine would show if it stopped the second.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        receiver.calls.clear();
        receiver.results.clear();
        log.Clear();
        const EventHandler action =
            c.failingHandler ? EventHandler(&receiver, &Receiver::Fail) : EventHandler(&receiver, &Receiver::Take);
        FunctionDelayUtility::CallDelayed(action, 0.1f, {&receiver, &Receiver::TakeResult}, c.args);
        FunctionDelayUtility::CallDelayed({&receiver, &Receiver::Take}, 0.1f, {9});
        Frames(2);
        // Neither a rejected argument list nor Fail adds to calls, so the single entry must be the
        // 9 of the good call.
        ASSERT_EQ(receiver.calls.size(), 1u) << "only the well-formed call ran";
        EXPECT_EQ(receiver.calls[0].value, 9);
        EXPECT_TRUE(receiver.results.empty()) << "no result handler after a failure";
        EXPECT_EQ(log.Count(engine::log::Level::Error), 1);
        EXPECT_TRUE(log.Contains(c.logged)) << (log.Texts().empty() ? "" : log.Texts().back());
        EXPECT_EQ(engine.LiveRoutineCount(), 0u);
    }
}

TEST_F(FunctionDelayTest, AnyObjectFormsIgnoreTheObject) {
    engine::Object& caller = engine.CreateObject("caller");
    // The caller carries a Receiver of its own, yet the call is bound to receiver and must arrive
    // there.
    Receiver& callerComponent = caller.AddComponent<Receiver>();
    int lambdaCalls = 0;

    FunctionDelayUtility::CallDelayed(&callerComponent, {&receiver, &Receiver::Take}, 0.3f, {11});
    FunctionDelayUtility::CallDelayed(
        &callerComponent, [&] { ++lambdaCalls; }, 0.3f);
    // The lambda has no parameter but is given one value, so it is refused with a log entry and
    // lambdaCalls ends at 1, not 2. Both lambdas refer to a local, so the frames must run before
    // the test returns.
    FunctionDelayUtility::CallDelayed(nullptr, [&] { ++lambdaCalls; }, 0.3f, {1});  // a value it cannot take
    engine.Destroy(caller);
    Frames(4);

    ASSERT_EQ(receiver.calls.size(), 1u) << "the object going away cancels nothing";
    EXPECT_EQ(receiver.calls[0].value, 11);
    EXPECT_EQ(lambdaCalls, 1);
    EXPECT_TRUE(log.Contains("given 1 values"));
}

TEST_F(FunctionDelayTest, DestroyedTargetIsNotCalled) {
    engine::Object& doomed = engine.CreateObject("doomed");
    Receiver& target = doomed.AddComponent<Receiver>();
    FunctionDelayUtility::CallDelayed({&target, &Receiver::Take}, 0.2f, {1});
    // The target goes away while its call is pending. Unlike the caller above, the target matters:
    // its routine ends with one error instead of a call.
    engine.Destroy(doomed);
    Frames(4);  // must not reach freed memory; the engine logs the ended routine
    EXPECT_EQ(log.Count(engine::log::Level::Error), 1);
    EXPECT_EQ(engine.LiveRoutineCount(), 0u);
}

TEST_F(FunctionDelayTest, DestroyingTheDelayerDropsPendingCallsSilently) {
    FunctionDelayUtility::CallDelayed({&receiver, &Receiver::Take}, 0.2f, {1});
    FunctionDelayerInstance& first = FunctionDelayerInstance::Instance();
    // The pending routine belongs to the delayer's object and ends with it. No error is logged, in
    // contrast to a destroyed target, and first must not be used after this.
    engine.Destroy(first.Owner());
    Frames(5);
    EXPECT_TRUE(receiver.calls.empty());
    EXPECT_EQ(log.Count(engine::log::Level::Error), 0);
    EXPECT_TRUE(FunctionDelayerInstance::IsNull());

    // Scheduling finds no delayer and makes another. Only value 2 arrives, so the call that was
    // pending on the old one does not carry over.
    FunctionDelayUtility::CallDelayed({&receiver, &Receiver::Take}, 0.2f, {2});
    EXPECT_FALSE(FunctionDelayerInstance::IsNull()) << "the next call makes a new delayer";
    Frames(3);
    ASSERT_EQ(receiver.calls.size(), 1u);
    EXPECT_EQ(receiver.calls[0].value, 2);
}
