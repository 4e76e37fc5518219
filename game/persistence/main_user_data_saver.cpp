#include "game/persistence/main_user_data_saver.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/storage/data_folder_lock.h"
#include "engine/storage/persistent_path.h"
#include "game/framework/development_settings.h"
#include "game/persistence/save_data.h"
#include "game/persistence/save_utility.h"
#include "game/persistence/user_data_controller.h"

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

// Removes the entry when it is a file the game wrote; folders and links are never the game's.
bool RemoveIfGameFile(const fs::directory_entry& entry) {
    std::error_code error;
    if (!fs::is_regular_file(entry.symlink_status(error))) return false;
    if (!SaveUtility::IsGameFileName(entry.path().filename().string())) return false;
    fs::remove(entry.path());
    SaveUtility::NoteChange();
    return true;
}

// Whether an unreadable settings record was moved aside here: a start cut short between that and
// writing the new record leaves no settings file, in a folder that is the game's and not new.
bool SettingsWereMovedAside() {
    const std::string copy =
        QualifiedClassName(typeid(GameSettingsSaveData)) + ".save" + std::string(SaveUtility::kCorruptSuffix);
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(engine::storage::PersistentDataPath(), error)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(copy) && SaveUtility::IsGameFileName(name)) return true;
    }
    return false;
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
    SaveUtility::RecoverInterruptedSaves();
    SaveUtility::CheckRecordsReadable();
    // Read the stored record as such: a missing file and a file without a version log differently.
    const bool existed = SaveUtility::FileExists(QualifiedClassName(typeid(GameSettingsSaveData)));
    const std::optional<GameSettingsSaveData> stored = SavingManager::ReadStoredData<GameSettingsSaveData>("");
    if (stored && stored->version == saveVersion) return;
    if (!existed && SettingsWereMovedAside()) {
        engine::log::Warning(
            "The settings save file is missing beside a moved-aside copy of it (a repair cut short); the "
            "other save files are kept and a new settings record is written");
        SaveMainFile(saveVersion);
        return;
    }
    if (existed && !stored) {
        // One broken byte there says nothing about the other records, which are checked as they are
        // read: keep them.
        engine::log::Warning(
            "The settings save file could not be read; the other save files are kept and a new "
            "settings record is written");
        SaveMainFile(saveVersion);
        return;
    }
    engine::log::Info(stored ? "Save version is different deleting" : "Main save data not found");
    DeleteSaveFiles();
    SaveMainFile(saveVersion);
}

void MainUserDataSaver::DeleteSaveFiles() {
    // The folder may be the player's own (a home folder given on the command line): only what the
    // game wrote there goes.
    SaveUtility::WaitForQueuedWrites();
    const fs::path folder = engine::storage::PersistentDataPath();
    std::vector<fs::directory_entry> entries(fs::directory_iterator(folder), fs::directory_iterator{});
    std::vector<std::string> left;
    for (const fs::directory_entry& entry : entries)
        if (!RemoveIfGameFile(entry)) left.push_back(entry.path().filename().string());
    std::erase(left, std::string(engine::storage::DataFolderLock::kFileName));
    if (left.empty()) return;
    std::sort(left.begin(), left.end());
    // A few names say what the folder is; a folder of thousands would otherwise make one huge line.
    constexpr size_t kNamed = 20;
    std::string names;
    for (size_t i = 0; i < std::min(left.size(), kNamed); ++i) names += (i == 0 ? "" : ", ") + left[i];
    if (left.size() > kNamed) names += fmt::format(" and {} more", left.size() - kNamed);
    engine::log::Info("The save files were deleted; {} other entr{} of the data folder {} left as they are: {}",
                      left.size(), left.size() == 1 ? "y is" : "ies are", folder.string(), names);
}

void MainUserDataSaver::SaveMainFile(std::string_view saveVersion) {
    GameSettingsSaveData settings;
    settings.version = std::string(saveVersion);
    // Straight to the save files: a start-up that cannot write its settings is to fail, not go on.
    SavingManager::SaveData(settings, "");
}

}  // namespace Core
