#pragma once

namespace engine::content {
class Registry;
}

namespace Core {
// The ground floor's data types (development settings, scene catalogue records), under the names
// content uses.
void RegisterFrameworkTypes(engine::content::Registry& registry);
}  // namespace Core
