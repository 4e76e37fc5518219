#pragma once
// The scene catalogue: which core, environment, user-interface and level scenes the game stacks,
// as two data assets of the content (the main catalogue and the core relations) plus one
// CoreScenesData per core. Nothing writes them at run time.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/data_asset.h"

namespace Core {

enum class SceneType : int32_t { Core = 0, Environment = 1, UI = 2, Level = 3, Loader = 4 };

enum class SceneLoadingType : int32_t {
    Additive = 0,  // beside the loaded scenes of its type
    Override = 1,  // after unloading every loaded scene of its type
};

// The reference to one scene.
struct SceneSerializationData {
    // The scene as the catalogue asset references it, by its name in the build; empty where the
    // content holds no reference (a built game keeps only sceneName).
    std::string scene;
    std::string sceneName;

    // The referenced scene's name when there is a reference, otherwise the stored name. Every
    // catalogue lookup goes through this.
    const std::string& Name() const { return scene.empty() ? sceneName : scene; }
    // Stores the referenced scene's name, so a build without references finds it.
    void PrepareBuild() {
        if (!scene.empty()) sceneName = scene;
    }
};

struct MainProgressionData {
    SceneSerializationData core;
};

struct AdditionalCores {
    std::string coreId;
    SceneSerializationData sceneSerializationData;
};

struct CoreProgressionData {
    SceneSerializationData scene;
};

class MainScenesData : public engine::content::DataAsset {
public:
    static constexpr std::string_view kResourcePath = "SceneManagementData/MainScenesData";

    std::vector<SceneSerializationData> environmentScenes;
    std::vector<SceneSerializationData> uiScenes;
    // The cores the main progression walks through, in order; a core may come more than once.
    std::vector<MainProgressionData> progressionDatas;
    // Cores reached by id, not by progression ("loadingScreenCore").
    std::vector<AdditionalCores> additionalCoresList;
};

class CoreScenesData : public engine::content::DataAsset {
public:
    // Each list, when not empty, replaces the main catalogue's list for this core.
    std::vector<SceneSerializationData> environmentScenes;
    std::vector<SceneSerializationData> uiScenes;
    // The core's levels in play order.
    std::vector<CoreProgressionData> coreProgressions;
};

struct CoreSceneDataRelation {
    SceneSerializationData coreScene;
    const CoreScenesData* coreScenesData = nullptr;
};

class CoreSceneDataRelations : public engine::content::DataAsset {
public:
    static constexpr std::string_view kResourcePath = "SceneManagementData/CoreDatas/CoreSceneDataRelations";

    std::vector<CoreSceneDataRelation> coreDatas;

    // The first relation, in list order, whose core's Name is exactly `coreSceneName`; nullptr
    // when none is.
    const CoreSceneDataRelation* GetCoreDataRelation(std::string_view coreSceneName) const {
        for (const CoreSceneDataRelation& relation : coreDatas)
            if (relation.coreScene.Name() == coreSceneName) return &relation;
        return nullptr;
    }
};

// Containers hand the catalogue out: each holds the very lists of its asset (shared, never
// copied, never changed), and a new container is made on every request.
struct MainDataContainer {
    const std::vector<SceneSerializationData>* environmentScenes = nullptr;
    const std::vector<SceneSerializationData>* uiScenes = nullptr;
    const std::vector<MainProgressionData>* progressionDatas = nullptr;
    const std::vector<AdditionalCores>* additionalCoresList = nullptr;
};

struct CoreScenesDataContainer {
    const std::vector<SceneSerializationData>* environmentScenes = nullptr;
    const std::vector<SceneSerializationData>* uiScenes = nullptr;
    const std::vector<CoreProgressionData>* coreProgressions = nullptr;
};

struct CoreSceneDataRelationsContainer {
    const std::vector<CoreSceneDataRelation>* coreDatas = nullptr;

    const CoreSceneDataRelation* GetCoreData(std::string_view coreSceneName) const {
        if (!coreDatas) return nullptr;
        for (const CoreSceneDataRelation& relation : *coreDatas)
            if (relation.coreScene.Name() == coreSceneName) return &relation;
        return nullptr;
    }
};

// What a core loads.
struct ActiveSceneBundle {
    std::vector<SceneSerializationData> environmentScene;
    SceneLoadingType environmentLoadingType = SceneLoadingType::Additive;
    std::vector<SceneSerializationData> uiScene;
    SceneLoadingType uiLoadingType = SceneLoadingType::Additive;
    std::optional<SceneSerializationData> level;
};

// The entry a progression counter picks: the one at counter modulo the list's length, so no list
// runs out. A negative counter (only a hand-edited save holds one) counts from the end instead of
// reading outside the list. An empty list has nothing to pick: std::out_of_range naming `what`.
template <class T>
const T& PickModular(const std::vector<T>& list, int64_t counter, std::string_view what) {
    if (list.empty()) throw std::out_of_range("nothing to pick: " + std::string(what) + " is empty");
    const auto count = static_cast<int64_t>(list.size());
    return list[static_cast<size_t>(((counter % count) + count) % count)];
}

}  // namespace Core
