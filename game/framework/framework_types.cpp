/*
 * Gives the content registry the framework's data types in one call: the development settings
 * first, then the scene catalogue's enumerations, records and assets. The strings are the names
 * content uses, so a C++ member can be renamed freely while its string stays, but a changed string
 * no longer matches content written with the old one.
 */
#include "game/framework/framework_types.h"

#include "engine/content/registry.h"
#include "game/framework/development_settings.h"
#include "game/framework/scene_catalogue.h"

namespace Core {

namespace {
void RegisterSceneCatalogueTypes(engine::content::Registry& registry) {
    registry.AddEnum<SceneType>("Core.SceneType", {{"Core", SceneType::Core},
                                                   {"Environment", SceneType::Environment},
                                                   {"UI", SceneType::UI},
                                                   {"Level", SceneType::Level},
                                                   {"Loader", SceneType::Loader}});
    registry.AddEnum<SceneLoadingType>(
        "Core.SceneLoadingType", {{"Additive", SceneLoadingType::Additive}, {"Override", SceneLoadingType::Override}});

    // Both strings are registered because Name() returns scene when it is not empty and sceneName
    // otherwise; a built game's content, which holds only the second, still resolves. The later
    // records here all contain this one.
    registry.AddStruct<SceneSerializationData>("Core.SceneSerializationData")
        .Field("scene", &SceneSerializationData::scene)
        .Field("sceneName", &SceneSerializationData::sceneName);
    registry.AddStruct<MainProgressionData>("Core.MainProgressionData").Field("core", &MainProgressionData::core);
    registry.AddStruct<AdditionalCores>("Core.AdditionalCores")
        .Field("coreId", &AdditionalCores::coreId)
        .Field("sceneSerializationData", &AdditionalCores::sceneSerializationData);
    registry.AddStruct<CoreProgressionData>("Core.CoreProgressionData").Field("scene", &CoreProgressionData::scene);
    // coreScenesData is a pointer to a CoreScenesData asset, registered further down, so a
    // relation refers to that asset and holds no lists of its own.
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
    // The order of coreDatas matters: lookups return the first relation whose core name matches,
    // so a second relation for the same core is never reached.
    registry.AddAsset<CoreSceneDataRelations>("Core.CoreSceneDataRelations")
        .Field("coreDatas", &CoreSceneDataRelations::coreDatas);
}
}  // namespace

void RegisterFrameworkTypes(engine::content::Registry& registry) {
    RegisterDevelopmentSettingsTypes(registry);
    RegisterSceneCatalogueTypes(registry);
}

}  // namespace Core
