#pragma once
// A method wired in content: a component of the scene and the name of one of its registered
// `void()` methods, e.g. what a button calls when clicked.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine::content {

namespace detail {
struct MethodCallAccess;
}

class MethodCall {
public:
    Ref<Component> target;
    std::string method;

    // Calls the method on the target. A target that was destroyed, or a call that was never wired
    // by the loader, is skipped with a warning: nothing is called on freed memory.
    void Invoke() const;
    bool IsWired() const { return static_cast<bool>(_call); }

private:
    friend struct detail::MethodCallAccess;
    std::function<void(Component&)> _call;
};

// Invokes each call in list order.
void Invoke(const std::vector<MethodCall>& calls);

}  // namespace engine::content
