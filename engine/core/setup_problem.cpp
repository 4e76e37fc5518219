/*
 * Every report joins the component's short type name with its object's path, built by climbing the
 * parents, and goes to the log as an error or a warning without throwing.
 */
#include "engine/core/setup_problem.h"

#include <vector>

#include "engine/core/log.h"

namespace engine {

std::string ObjectPath(const Object& object) {
    std::vector<const Object*> chain;
    // Collected leaf first, hence the reverse walk below: {Figure, Level} becomes "Level", then
    // "Level/Figure".
    for (const Object* o = &object; o; o = o->Parent()) chain.push_back(o);
    std::string path;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        // Tests the text so far, so a root with an empty name adds no leading slash.
        if (!path.empty()) path += '/';
        path += (*it)->Name();
    }
    return path;
}

void ReportSetupProblem(const Component& component, std::string_view field, std::string_view problem) {
    log::Error("{} on '{}': field '{}' {}", component.ShortTypeName(), ObjectPath(component.Owner()), field, problem);
}

void ReportSetupProblem(const Component& component, std::string_view problem) {
    log::Error("{} on '{}': {}", component.ShortTypeName(), ObjectPath(component.Owner()), problem);
}

void WarnSetupProblem(const Component& component, std::string_view problem) {
    log::Warning("{} on '{}': {}", component.ShortTypeName(), ObjectPath(component.Owner()), problem);
}

}  // namespace engine
