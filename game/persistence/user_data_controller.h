#pragma once
// The front for the player's data: save records read and written whole, by their class, through
// the save files. Holds nothing; its operations are static.

#include <optional>
#include <string_view>
#include <system_error>

#include "engine/core/log.h"
#include "game/framework/singleton_mono.h"
#include "game/persistence/save_utility.h"

namespace Core {

class UserDataController : public SingletonMono<UserDataController> {
public:
    // A save that cannot be written (full storage, a read-only folder) is logged with the file and
    // the cause, and the game goes on: its file keeps the last content that was written. While the
    // game plays, the write happens off the frame (SaveUtility::QueueFile).
    template <class T>
    static void SaveData(const T& saveData, std::string_view extraId) {
        try {
            SavingManager::QueueSaveData(saveData, extraId);
        } catch (const std::system_error& e) {
            SaveUtility::LogFailedSave(e);
        }
    }

    // Both records as one change: a crash leaves both old or (after the next start) both new.
    template <class A, class B>
    static void SaveDataTogether(const A& first, const B& second, std::string_view extraId) {
        try {
            SavingManager::QueueSaveDataTogether(first, second, extraId);
        } catch (const std::system_error& e) {
            SaveUtility::LogFailedSave(e);
        }
    }

    // The stored record, or a new default record when there is no (readable) file.
    template <class T>
    static T ReadData(std::string_view extraId) {
        return SavingManager::ReadData<T>(extraId);
    }

protected:
    void UseThisInsteadOfAwake() override {}
};

}  // namespace Core
