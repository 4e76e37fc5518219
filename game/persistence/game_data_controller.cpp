/*
 * Loads the two catalogue assets at set-up and keeps plain pointers to them. The getters check the
 * pointer they need, throw when it is null, and otherwise pack the addresses of the asset's lists
 * into a container. Nothing is copied, so a container is valid only as long as its asset stays
 * loaded.
 */
#include "game/persistence/game_data_controller.h"

#include <stdexcept>
#include <string>

#include "engine/content/resources.h"
#include "engine/core/log.h"

namespace Core {

namespace {

// Without a resource system it logs the path and returns null, so set-up itself goes on; the
// failure surfaces as an exception in the getter that needs the asset.
template <class T>
const T* LoadAsset(std::string_view path) {
    engine::content::Resources* resources = engine::content::Resources::Current();
    if (!resources) {
        engine::log::Error("GameDataController: no resource system to load \"{}\" from", path);
        return nullptr;
    }
    return resources->Load<T>(path);
}

// Never returns, so callers may dereference the pointer right after their check.
[[noreturn]] void Missing(std::string_view path) {
    throw std::runtime_error("the scene catalogue asset \"" + std::string(path) + "\" is not loaded");
}

}  // namespace

void GameDataController::UseThisInsteadOfAwake() {
    coreSceneDataRelations = LoadAsset<CoreSceneDataRelations>(CoreSceneDataRelations::kResourcePath);
    _mainScenesData = LoadAsset<MainScenesData>(MainScenesData::kResourcePath);
}

MainDataContainer GameDataController::PackMainSceneData(const MainScenesData& data) {
    MainDataContainer container;
    container.environmentScenes = &data.environmentScenes;
    container.progressionDatas = &data.progressionDatas;
    container.uiScenes = &data.uiScenes;
    container.additionalCoresList = &data.additionalCoresList;
    return container;
}

CoreScenesDataContainer GameDataController::PackCoreScenesDataContainer(const CoreScenesData& data) {
    CoreScenesDataContainer container;
    container.coreProgressions = &data.coreProgressions;
    container.environmentScenes = &data.environmentScenes;
    container.uiScenes = &data.uiScenes;
    return container;
}

MainDataContainer GameDataController::GetMainScenesData() const {
    if (!_mainScenesData) Missing(MainScenesData::kResourcePath);
    return PackMainSceneData(*_mainScenesData);
}

std::optional<CoreScenesDataContainer> GameDataController::GetCoreSceneData(std::string_view coreName) const {
    if (!coreSceneDataRelations) Missing(CoreSceneDataRelations::kResourcePath);
    const CoreSceneDataRelation* relation = coreSceneDataRelations->GetCoreDataRelation(coreName);
    // An unknown core and a relation without data are both ordinary answers, unlike relations that
    // did not load, which throw above.
    if (!relation || !relation->coreScenesData) return std::nullopt;
    return PackCoreScenesDataContainer(*relation->coreScenesData);
}

}  // namespace Core
