/*
 * Registers FunctionDelayerInstance with the content registry, so that content can name the
 * component and set its dontDestroyOnLoad field.
 */
#include "game/startup/startup_types.h"

#include "engine/content/registry.h"
#include "game/startup/function_delay_utility.h"

namespace Core {

void RegisterStartupTypes(engine::content::Registry& registry) {
    registry.AddComponent<FunctionDelayerInstance>("Core.FunctionDelayerInstance")
        .Field("dontDestroyOnLoad", &FunctionDelayerInstance::dontDestroyOnLoad);
}

}  // namespace Core
