#pragma once
// Content registration of the state machines: Core.GameStateManager. The states themselves are
// made at run time by their processor.

namespace engine::content {
class Registry;
}

namespace Core {

void RegisterStatesTypes(engine::content::Registry& registry);

}  // namespace Core
