#include "game/scenes/scenes_types.h"

#include "engine/content/registry.h"
#include "game/scenes/progression_manager.h"
#include "game/scenes/scene_catalogue.h"
#include "game/scenes/scene_loader.h"
#include "game/scenes/scene_preparer.h"

namespace Core {

void RegisterScenesTypes(engine::content::Registry& registry) {
    registry.AddEnum<SceneType>("Core.SceneType", {{"Core", SceneType::Core},
                                                   {"Environment", SceneType::Environment},
                                                   {"UI", SceneType::UI},
                                                   {"Level", SceneType::Level},
                                                   {"Loader", SceneType::Loader}});
    registry.AddEnum<SceneLoadingType>("Core.SceneLoadingType", {{"Additive", SceneLoadingType::Additive},
                                                                 {"Override", SceneLoadingType::Override}});

    registry.AddStruct<SceneSerializationData>("Core.SceneSerializationData")
        .Field("scene", &SceneSerializationData::scene)
        .Field("sceneName", &SceneSerializationData::sceneName);
    registry.AddStruct<MainProgressionData>("Core.MainProgressionData").Field("core", &MainProgressionData::core);
    registry.AddStruct<AdditionalCores>("Core.AdditionalCores")
        .Field("coreId", &AdditionalCores::coreId)
        .Field("sceneSerializationData", &AdditionalCores::sceneSerializationData);
    registry.AddStruct<CoreProgressionData>("Core.CoreProgressionData").Field("scene", &CoreProgressionData::scene);
    registry.AddStruct<CoreSceneDataRelation>("Core.CoreSceneDataRelation")
        .Field("coreScene", &CoreSceneDataRelation::coreScene)
        .Field("coreScenesData", &CoreSceneDataRelation::coreScenesData);

    registry.AddAsset<MainScenesData>("Core.MainScenesData")
        .Field("environmentScenes", &MainScenesData::environmentScenes)
        .Field("uiScenes", &MainScenesData::uiScenes)
        .Field("progressionDatas", &MainScenesData::progressionDatas)
        .Field("additionalCoresList", &MainScenesData::additionalCoresList);
    registry.AddAsset<CoreScenesData>("Core.CoreScenesData")
        .Field("environmentScenes", &CoreScenesData::environmentScenes)
        .Field("uiScenes", &CoreScenesData::uiScenes)
        .Field("coreProgressions", &CoreScenesData::coreProgressions);
    registry.AddAsset<CoreSceneDataRelations>("Core.CoreSceneDataRelations")
        .Field("coreDatas", &CoreSceneDataRelations::coreDatas);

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
