#pragma once
// Delayed calls: any code, also code that is not a component, calls a handler with an argument
// list some seconds of game time later. The wait runs as a routine on the single-instance
// FunctionDelayerInstance, so it does not depend on the caller staying alive.
//
//   FunctionDelayUtility::CallDelayed({this, &Enabler::Enable}, 1.5f, {true});
//   FunctionDelayUtility::CallDelayed(&Compute, 0.5f, {this, &X::OnComputed}, {2, 3});
//
// Values meet parameters as on the event bus: by position, same count, exact types. A mismatch,
// a destroyed target or a failure inside the handler ends that call's routine (the engine logs
// it) and the result handler is not called; other pending calls go on. Pending calls cannot be
// cancelled; destroying the delayer's object drops them all, and the next call makes a new one.

#include <concepts>
#include <type_traits>
#include <utility>

#include "engine/core/routine.h"
#include "game/events/event_args.h"
#include "game/events/event_handler.h"
#include "game/framework/singleton_mono.h"

namespace Core {

// Hosts the waiting routines; created on the first delayed call when no scene holds one.
class FunctionDelayerInstance : public SingletonMono<FunctionDelayerInstance> {
public:
    // Waits `delay` seconds of scaled time (at least until the next frame, also for 0 or less),
    // calls `action` with `args`, then `callBackFunc`, when not empty, with the result (none for
    // an operation without result).
    static engine::Routine IE_CallDelayed(EventHandler action, float delay, EventHandler callBackFunc, ArgList args);

protected:
    void UseThisInsteadOfAwake() override {}
};

class FunctionDelayUtility {
public:
    // Form 1.
    static void CallDelayed(EventHandler action, float delay, ArgList args = {});
    // Form 2: `callBackFunc` takes one parameter, the result of `action`. An empty callBackFunc
    // makes this form 1.
    static void CallDelayed(EventHandler action, float delay, EventHandler callBackFunc, ArgList args = {});
    // A plain function as third argument is the result handler, not a value. A braced
    // `{this, &X::OnResult}` in third place with no argument list after it would read both ways:
    // add the list (`{}` when empty) or write EventHandler(...).
    template <class F>
    requires std::is_function_v<F>
    static void CallDelayed(EventHandler action, float delay, F* callBackFunc, ArgList args = {}) {
        CallDelayed(std::move(action), delay, EventHandler(callBackFunc), std::move(args));
    }
    // Form 3: callable on any object; `anyObject` plays no part, so the call is not cancelled when
    // that object goes away.
    static void CallDelayed(const void* anyObject, EventHandler action, float delay, ArgList args = {});
    // Form 4: the same, for a function object without parameters (a lambda). Given values make
    // the count differ, so the call is then dropped like any mismatch.
    template <class F>
    requires std::invocable<F&> &&
        (!std::is_convertible_v<F, EventHandler>)static void CallDelayed(const void* anyObject, F action, float delay,
                                                                         ArgList args = {}) {
        CallDelayed(anyObject,
                    EventHandler::Callable(nullptr, [function = std::move(action)]() mutable { return function(); }),
                    delay, std::move(args));
    }
};

}  // namespace Core
