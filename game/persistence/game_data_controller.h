#pragma once
// The front for the game's authored data: the scene catalogue assets, loaded once at set-up and
// handed out in new containers around the assets' own lists.

#include <optional>
#include <string_view>

#include "game/framework/scene_catalogue.h"
#include "game/framework/singleton_mono.h"

namespace Core {

class GameDataController : public SingletonMono<GameDataController> {
public:
    // Loaded at set-up; nullptr when the asset is missing (the resource system logged why).
    const CoreSceneDataRelations* coreSceneDataRelations = nullptr;

    // Throws std::runtime_error naming the asset when the main catalogue did not load.
    MainDataContainer GetMainScenesData() const;
    // None when the core has no relation or its relation no CoreScenesData. Throws
    // std::runtime_error naming the asset when the relations did not load.
    std::optional<CoreScenesDataContainer> GetCoreSceneData(std::string_view coreName) const;

    // The packing of both containers, for other readers of a catalogue asset (the start from a named scene).
    static MainDataContainer PackMainSceneData(const MainScenesData& mainScenesData);
    static CoreScenesDataContainer PackCoreScenesDataContainer(const CoreScenesData& coreScenesData);

protected:
    void UseThisInsteadOfAwake() override;

private:
    const MainScenesData* _mainScenesData = nullptr;
};

}  // namespace Core
