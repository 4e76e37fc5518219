/*
 * Checks which handlers a Signal calls, and in what order, when connections change before, during
 * or after a raise. Handlers append to a local list that is compared after each Raise. A handler
 * can be tied to an owner derived from Handled, or be removed through the Connection that Connect
 * returns.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/signal.h"

using engine::Connection;
using engine::Signal;
using Calls = std::vector<std::string>;

namespace {

struct Owner : engine::Handled {};

TEST(Signal, HandlersRunInConnectOrderWithTheRaisedValues) {
    Signal<int, const std::string&> signal;
    Calls calls;
    signal.Connect([&](int n, const std::string& s) { calls.push_back("a" + std::to_string(n) + s); });
    signal.Connect([&](int n, const std::string& s) { calls.push_back("b" + std::to_string(n) + s); });
    signal.Raise(7, "x");
    EXPECT_EQ(calls, (Calls{"a7x", "b7x"}));
    EXPECT_EQ(signal.Count(), 2u);
}

TEST(Signal, AHandlerConnectedDuringARaiseWaitsForTheNextRaise) {
    Signal<> signal;
    Calls calls;
    signal.Connect([&] {
        calls.push_back("first");
        // The size check limits this to one extra connection: the list holds one entry only in the
        // first raise, so the second raise adds no further handler.
        if (calls.size() == 1) signal.Connect([&] { calls.push_back("late"); });
    });
    signal.Raise();
    EXPECT_EQ(calls, (Calls{"first"}));
    signal.Raise();
    EXPECT_EQ(calls, (Calls{"first", "first", "late"}));
}

TEST(Signal, AHandlerDisconnectedDuringARaiseStillRunsInItAndNotAfter) {
    Signal<> signal;
    Calls calls;
    // Declared ahead of the first handler, which captures it by reference, and assigned before the
    // raise that uses it. In the second raise that handler disconnects it again, without effect.
    Connection second;
    signal.Connect([&] {
        calls.push_back("first");
        second.Disconnect();
    });
    second = signal.Connect([&] { calls.push_back("second"); });
    signal.Raise();
    EXPECT_EQ(calls, (Calls{"first", "second"}));
    EXPECT_FALSE(second.IsConnected());
    signal.Raise();
    EXPECT_EQ(calls, (Calls{"first", "second", "first"}));
}

TEST(Signal, HandlersOfADestroyedOwnerAreSkippedAlsoWithinARaise) {
    Signal<> signal;
    Calls calls;
    auto kept = std::make_unique<Owner>();
    auto doomed = std::make_unique<Owner>();
    signal.Connect(*kept, [&] {
        calls.push_back("kept");
        // Unlike an explicit Disconnect, which lets the handler finish the current raise, the end
        // of an owner takes effect at once, since the handler may refer to the destroyed owner.
        doomed.reset();  // later handlers of this owner must not run in this raise either
    });
    signal.Connect(*doomed, [&] { calls.push_back("doomed"); });
    signal.Connect([&] { calls.push_back("unowned"); });
    signal.Raise();
    EXPECT_EQ(calls, (Calls{"kept", "unowned"}));
}

TEST(Signal, DisconnectRemovesOnlyItsOwnHandler) {
    Signal<int> signal;
    Signal<int> other;
    std::vector<int> heard;
    const Connection a = signal.Connect([&](int n) { heard.push_back(n); });
    // The factor tells the handlers apart: raising 2 gives 2 from a and 20 from b, so {20} shows
    // that b alone ran.
    const Connection b = signal.Connect([&](int n) { heard.push_back(10 * n); });
    const Connection foreign = other.Connect([](int) {});
    signal.Disconnect(foreign);  // made by another signal: left alone
    EXPECT_TRUE(foreign.IsConnected());
    signal.Disconnect(a);
    a.Disconnect();  // twice: nothing happens
    signal.Raise(2);
    EXPECT_EQ(heard, (std::vector<int>{20}));
    EXPECT_FALSE(a.IsConnected());
    EXPECT_TRUE(b.IsConnected());
    signal.DisconnectAll();
    EXPECT_FALSE(signal.HasHandlers());
    EXPECT_FALSE(b.IsConnected());
}

TEST(Signal, AConnectionOutlivingItsSignalDoesNothing) {
    Connection connection;
    {
        Signal<> signal;
        connection = signal.Connect([] {});
        EXPECT_TRUE(connection.IsConnected());
    }
    // The signal went out of scope with the block, so the connection must notice that by itself,
    // and Disconnect must not touch the signal.
    EXPECT_FALSE(connection.IsConnected());
    connection.Disconnect();
}

TEST(Signal, AnEmptyFunctionConnectsNothing) {
    Signal<> signal;
    // Calling an empty std::function throws std::bad_function_call, so it must not be stored; the
    // Raise below would otherwise fail.
    const Connection connection = signal.Connect(std::function<void()>());
    EXPECT_FALSE(connection.IsConnected());
    EXPECT_FALSE(signal.HasHandlers());
    signal.Raise();
}

}  // namespace
