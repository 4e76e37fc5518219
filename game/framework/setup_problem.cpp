/*
 * Turns a set-up problem into one log line that names the component's short type and its object's
 * path; the two Report overloads log errors, the Warn one a warning.
 */
#include "game/framework/setup_problem.h"

#include <vector>

#include "engine/core/log.h"

namespace Core {

std::string ObjectPath(const engine::Object& object) {
    std::vector<const engine::Object*> chain;
    // Parent() leads upwards, so the chain runs from the object to its root and is read backwards
    // below: Figure, Level becomes "Level/Figure".
    for (const engine::Object* o = &object; o; o = o->Parent()) chain.push_back(o);
    std::string path;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        // Tests the path built so far, so an unnamed root adds no leading slash.
        if (!path.empty()) path += '/';
        path += (*it)->Name();
    }
    return path;
}

void ReportSetupProblem(const engine::Component& component, std::string_view field, std::string_view problem) {
    engine::log::Error("{} on '{}': field '{}' {}", component.ShortTypeName(), ObjectPath(component.Owner()), field,
                       problem);
}

void ReportSetupProblem(const engine::Component& component, std::string_view problem) {
    engine::log::Error("{} on '{}': {}", component.ShortTypeName(), ObjectPath(component.Owner()), problem);
}

void WarnSetupProblem(const engine::Component& component, std::string_view problem) {
    engine::log::Warning("{} on '{}': {}", component.ShortTypeName(), ObjectPath(component.Owner()), problem);
}

}  // namespace Core
