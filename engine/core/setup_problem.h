#pragma once
// Set-up problems of content: a reference field left empty or pointing at the wrong thing, a
// component missing beside another. Each is logged in one form that names the component and its
// object's path (and the field, where there is one), and the caller then leaves out the work that
// needs it. The engine's modules and the game's subsystems all report through these, so a level
// designer reads one shape of message.

#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {

// "Level/Figure": the object's names from its root down.
std::string ObjectPath(const Object& object);

// Logs "<Type> on '<path>': field '<field>' <problem>".
void ReportSetupProblem(const Component& component, std::string_view field, std::string_view problem);

// Logs "<Type> on '<path>': <problem>", for a problem that no single field names.
void ReportSetupProblem(const Component& component, std::string_view problem);

// The same as a warning: the component works on, with less (no blend, no camera).
void WarnSetupProblem(const Component& component, std::string_view problem);

// True when the reference is set; otherwise reports "is not set" and returns false.
template <class R>
bool RequireField(const Component& component, const R& reference, std::string_view field) {
    if (reference) return true;
    ReportSetupProblem(component, field, "is not set");
    return false;
}

}  // namespace engine
