#pragma once
// Set-up problems of level content: a reference field left empty or pointing at the wrong thing.
// Each is logged as an error that names the component, its object and the field, and the caller
// then leaves out the work that needs the field.

#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace Core {

// "Level/Figure": the object's names from its root down.
std::string ObjectPath(const engine::Object& object);

// Logs "<Type> on '<path>': field '<field>' <problem>".
void ReportSetupProblem(const engine::Component& component, std::string_view field, std::string_view problem);

// True when the reference is set; otherwise reports "is not set" and returns false.
template <class R>
bool RequireField(const engine::Component& component, const R& reference, std::string_view field) {
    if (reference) return true;
    ReportSetupProblem(component, field, "is not set");
    return false;
}

}  // namespace Core
