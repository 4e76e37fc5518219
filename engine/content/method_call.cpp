/*
 * Runs wired method calls; one that is not wired or has lost its target is logged and skipped, and
 * the rest of the list still runs.
 */
#include "engine/content/method_call.h"

#include "engine/core/log.h"

namespace engine::content {

void MethodCall::Invoke() const {
    if (!_call) {
        log::Warning("Method call '{}' is not wired to a component; skipped", method);
        return;
    }
    // A target waiting for destruction still exists but counts as gone.
    Component* component = target.Get();
    if (!component || component->IsDestroyPending()) {
        log::Warning("Method call '{}': target object is destroyed; skipped", method);
        return;
    }
    _call(*component);
}

void Invoke(const std::vector<MethodCall>& calls) {
    const std::vector<MethodCall> copy = calls;  // a called method may rewrite the list it came from
    for (const MethodCall& call : copy) call.Invoke();
}

}  // namespace engine::content
