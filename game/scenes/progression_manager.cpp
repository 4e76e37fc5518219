#include "game/scenes/progression_manager.h"

#include <string>

#include "game/events/game_events.h"
#include "game/framework/scene_catalogue.h"
#include "game/persistence/game_data_controller.h"
#include "game/persistence/user_data_controller.h"

namespace Core {

namespace {

// Plus one, wrapping at the top of the range as the counters always have instead of overflowing
// (only a hand-edited save comes near it; PickModular reads a negative counter safely).
int32_t Next(int32_t counter) { return static_cast<int32_t>(static_cast<uint32_t>(counter) + 1u); }

}  // namespace

void ProgressionManager::UseThisInsteadOfAwake() {
    _mainProgression = UserDataController::ReadData<MainProgressionSaveData>("").mainProgression;
    ProgressionEvent::Subscribe({this, &ProgressionManager::MakeProgression});
    ProgressionStatusEvent::Subscribe({this, &ProgressionManager::OnProgressionStatus});
    _subscribed = true;
}

void ProgressionManager::OnDestroy() {
    if (!_subscribed) return;  // a duplicate that removed itself never subscribed
    ProgressionEvent::Unsubscribe({this, &ProgressionManager::MakeProgression});
    ProgressionStatusEvent::Unsubscribe({this, &ProgressionManager::OnProgressionStatus});
}

int32_t ProgressionManager::GetProgressionForCore(std::string_view coreName, int32_t defaultProgression) {
    const CoreProgressionsSaveData saved = UserDataController::ReadData<CoreProgressionsSaveData>("");
    const auto entry = saved.coreProgressions.find(std::string(coreName));
    return entry == saved.coreProgressions.end() ? defaultProgression : entry->second;
}

void ProgressionManager::SaveProgressionForCore(std::string_view coreName, int32_t coreProgression) {
    CoreProgressionsSaveData saved = UserDataController::ReadData<CoreProgressionsSaveData>("");
    saved.coreProgressions.insert_or_assign(std::string(coreName), coreProgression);
    UserDataController::SaveData(saved, "");
}

void ProgressionManager::ClearProgressions() {
    UserDataController::SaveDataTogether(CoreProgressionsSaveData(), MainProgressionSaveData(), "");
}

void ProgressionManager::MakeProgression() {
    const MainDataContainer mainData = GameDataController::Instance().GetMainScenesData();
    const std::string coreName =
        PickModular(*mainData.progressionDatas, _mainProgression, "progressionDatas of the main scene catalogue")
            .core.Name();
    CoreProgressionsSaveData cores = UserDataController::ReadData<CoreProgressionsSaveData>("");
    const auto saved = cores.coreProgressions.find(coreName);
    cores.coreProgressions.insert_or_assign(coreName, Next(saved == cores.coreProgressions.end() ? 0 : saved->second));
    _mainProgression = Next(_mainProgression);
    MainProgressionSaveData main;
    main.mainProgression = _mainProgression;
    // One change: a crash between the two files must not leave the counters a step apart.
    UserDataController::SaveDataTogether(cores, main, "");
}

void ProgressionManager::OnProgressionStatus(ProgressionStatusEventArgs& eventArgs) {
    eventArgs.levelIndex = _mainProgression;
}

}  // namespace Core
