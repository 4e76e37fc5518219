#include "game/scenes/scenes_types.h"

#include "engine/content/registry.h"
#include "game/scenes/progression_manager.h"
#include "game/scenes/scene_loader.h"
#include "game/scenes/scene_preparer.h"

namespace Core {

void RegisterScenesTypes(engine::content::Registry& registry) {
    registry.AddComponent<SceneLoader>("Core.SceneLoader");
    registry.AddComponent<LoaderDataPreparer>("Core.LoaderDataPreparer");
    registry.AddComponent<CoreSceneLoader>("Core.CoreSceneLoader");
    registry.AddComponent<ProgressionManager>("Core.ProgressionManager");
    registry.AddComponent<ScenePreparer>("Core.ScenePreparer")
        .Field("executeTime", &ScenePreparer::executeTime)
        .Field("cleanLights", &ScenePreparer::cleanLights)
        .Field("cleanCamera", &ScenePreparer::cleanCamera)
        .Field("cleanInputModules", &ScenePreparer::cleanInputModules);
}

}  // namespace Core
