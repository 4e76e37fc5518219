/*
 * Runs a handler after a delay and hands its result to an optional second handler. The overloads
 * lead to the one that starts a routine on the single delayer instance, and that routine does the
 * waiting and both calls.
 */
#include "game/utility/function_delay_utility.h"

namespace Core {

// Parameters are taken by value because the routine resumes after the caller has returned, when
// references to its arguments could dangle.
engine::Routine FunctionDelayerInstance::IE_CallDelayed(EventHandler action, float delay, EventHandler callBackFunc,
                                                        ArgList args) {
    co_await engine::Seconds(delay);
    Arg result;
    action.Invoke(args, &result);
    if (callBackFunc.IsEmpty()) co_return;
    ArgList resultArgs;
    resultArgs.Add(std::move(result));
    callBackFunc.Invoke(resultArgs);
}

void FunctionDelayUtility::CallDelayed(EventHandler action, float delay, ArgList args) {
    CallDelayed(std::move(action), delay, EventHandler(), std::move(args));
}

void FunctionDelayUtility::CallDelayed(EventHandler action, float delay, EventHandler callBackFunc, ArgList args) {
    FunctionDelayerInstance& delayer = FunctionDelayerInstance::Instance();
    delayer.StartRoutine(
        FunctionDelayerInstance::IE_CallDelayed(std::move(action), delay, std::move(callBackFunc), std::move(args)));
}

void FunctionDelayUtility::CallDelayed(const void* /*anyObject*/, EventHandler action, float delay, ArgList args) {
    CallDelayed(std::move(action), delay, std::move(args));
}

}  // namespace Core
