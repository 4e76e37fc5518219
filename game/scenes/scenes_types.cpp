/*
 * Binds each component class of the scenes code to the string content refers to it by, and each
 * listed field name to a member pointer. One function makes all the calls on the registry it is
 * given and keeps no state of its own. Where a class names a base through Inherits, that base has
 * been registered by an earlier statement.
 */
#include "game/scenes/scenes_types.h"

#include "engine/content/registry.h"
#include "engine/ui/image.h"
#include "game/scenes/loading_screen.h"
#include "game/scenes/progression_manager.h"
#include "game/scenes/scene_loader.h"
#include "game/scenes/scene_preparer.h"
#include "game/ui/ui_screen.h"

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
    registry.AddComponent<LoadingScreen>("Core.LoadingScreen")
        .Field("loadingScreen", &LoadingScreen::loadingScreen)
        .Field("fill", &LoadingScreen::fill);
    registry.AddComponent<FakeLoadingScreen>("Core.FakeLoadingScreen")
        .Inherits<LoadingScreen>()
        .Field("duration", &FakeLoadingScreen::duration);
    registry.AddComponent<LoadingScreenInitializer>("Core.LoadingScreenInitializer").Inherits<LoadingScreen>();
    // Two classes share the name FakeLoadingScreenInitializer, so the prefix in the string keeps
    // them apart. This one reaches LoadingScreen through LoadingScreenInitializer; the next names
    // no base and lists its own fields.
    registry.AddComponent<UISystem::FakeLoadingScreenInitializer>("UISystem.FakeLoadingScreenInitializer")
        .Inherits<LoadingScreenInitializer>();
    registry.AddComponent<Extras::FakeLoadingScreenInitializer>("Core.Extras.FakeLoadingScreenInitializer")
        .Field("executeTime", &Extras::FakeLoadingScreenInitializer::executeTime)
        .Field("duration", &Extras::FakeLoadingScreenInitializer::duration);
}

}  // namespace Core
