#include "game/persistence/main_user_data_saver.h"

#include <filesystem>
#include <stdexcept>

#include "engine/core/log.h"
#include "engine/platform/persistent_path.h"
#include "game/persistence/save_data.h"
#include "game/persistence/save_utility.h"
#include "game/persistence/user_data_controller.h"
#include "game/framework/development_settings.h"

namespace Core {

namespace fs = std::filesystem;

namespace {

const DevelopmentSettings& RequireSettings() {
    const Core::DevelopmentSettings* settings = DevelopmentSettingsHolder::Current();
    if (!settings)
        throw std::logic_error("the save version check needs the development settings (resource \"" +
                               std::string(DevelopmentSettings::kResourcePath) + "\"), which are not loaded");
    return *settings;
}

bool IsCorruptCopy(const fs::path& entry) {
    return entry.filename().string().find(SaveUtility::kCorruptSuffix) != std::string::npos;
}

}  // namespace

void MainUserDataSaver::DeleteSaveFilesIfOldVersion() {
    engine::log::Info("Inside delete save files");
    Check(RequireSettings().saveVersion);
}

void MainUserDataSaver::DeleteSaveFilesIfOldVersion(std::string_view saveVersion) {
    engine::log::Info("Inside delete save files");
    Check(saveVersion);
}

void MainUserDataSaver::Check(std::string_view saveVersion) {
    // Read the stored record as such: a missing file and a file without a version log differently.
    const std::optional<GameSettingsSaveData> stored = SavingManager::ReadStoredData<GameSettingsSaveData>("");
    if (stored && stored->version == saveVersion) return;
    engine::log::Info(stored ? "Save version is different deleting" : "Main save data not found");
    DeleteSaveFiles();
    SaveMainFile(saveVersion);
}

void MainUserDataSaver::DeleteSaveFiles() {
    const fs::path folder = engine::platform::PersistentDataPath();
    std::vector<fs::path> doomed;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        if (!IsCorruptCopy(entry.path())) doomed.push_back(entry.path());
    for (const fs::path& path : doomed) fs::remove_all(path);
    fs::create_directories(folder);
}

void MainUserDataSaver::SaveMainFile(std::string_view saveVersion) {
    GameSettingsSaveData settings;
    settings.version = std::string(saveVersion);
    UserDataController::SaveData(settings, "");
}

}  // namespace Core
