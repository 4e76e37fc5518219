#pragma once
// The front for the player's data: save records read and written whole, by their class, through
// the save files. Holds nothing; its operations are static.

#include <optional>
#include <string_view>

#include "game/persistence/save_utility.h"
#include "game/framework/singleton_mono.h"

namespace Core {

class UserDataController : public SingletonMono<UserDataController> {
public:
    template <class T>
    static void SaveData(const T& saveData, std::string_view extraId) {
        SavingManager::SaveData(saveData, extraId);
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
