/*
 * Checks how a handler list with a fixed parameter type adds, removes, raises and refuses
 * handlers. The tests build a list, change it and raise it; which handlers ran shows in a vector
 * of strings or in a counter.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "game/events/event_enums.h"
#include "game/events/event_handler_list.h"

namespace {

using Core::CameraCode;
using Core::EventHandler;
using Calls = std::vector<std::string>;

struct Fill {
    int arrivals = 0;
};

struct Listener {
    // May be null for a listener that is used for OnFill() alone.
    Calls* calls;
    void OnCode(CameraCode code) { calls->push_back("code " + std::to_string(static_cast<int>(code))); }
    void OnFill(Fill& fill) { ++fill.arrivals; }
};

TEST(EventHandlerList, EqualHandlersRemoveEachOtherAndOnlyTheFirstGoes) {
    Core::EventHandlerList<CameraCode> list;
    Calls calls;
    Listener listener{&calls};
    list.Add({&listener, &Listener::OnCode});
    list.Add({&listener, &Listener::OnCode});
    list.Remove({&listener, &Listener::OnCode});
    list.Raise(CameraCode::LevelLose);
    EXPECT_EQ(calls, (Calls{"code 2"}));
    list.Remove({&listener, &Listener::OnCode});
    EXPECT_FALSE(list.HasHandlers());
}

TEST(EventHandlerList, AHandlerRemovedDuringARaiseStillRunsInIt) {
    Core::EventHandlerList<CameraCode> list;
    Calls calls;
    Listener listener{&calls};
    // This handler runs first and takes out the one after it. Raise() goes on with the handlers it
    // began with, so the removed one still runs once and is missing from the second raise.
    list.Add(EventHandler::Callable(&calls, [&](CameraCode) { list.Remove({&listener, &Listener::OnCode}); }));
    list.Add({&listener, &Listener::OnCode});
    list.Raise(CameraCode::Main);
    EXPECT_EQ(calls, (Calls{"code 0"}));
    list.Raise(CameraCode::Main);
    EXPECT_EQ(calls, (Calls{"code 0"}));
}

TEST(EventHandlerList, AMutableObjectReachesTheHandlerItself) {
    // With Fill& the handler gets the sender's object; a copy would leave arrivals at 0.
    Core::EventHandlerList<Fill&> list;
    Listener listener{nullptr};
    list.Add({&listener, &Listener::OnFill});
    Fill fill;
    list.Raise(fill);
    EXPECT_EQ(fill.arrivals, 1);
}

TEST(EventHandlerList, RefusesHandlersOfAnotherParameterList) {
    Core::EventHandlerList<CameraCode> list;
    // The mismatch is refused at Add(), so it does not wait for a raise to show.
    EXPECT_THROW(list.Add(EventHandler::Callable(&list, [](int32_t) {})), std::invalid_argument);
    EXPECT_THROW(list.Add(EventHandler::Callable(&list, [] {})), std::invalid_argument);
    EXPECT_EQ(list.Count(), 0u);
}

}  // namespace
