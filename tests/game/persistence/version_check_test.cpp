// The save version check at start: a missing or old settings record empties the data folder and
// writes a new one; the current one changes nothing.

#include <stdexcept>

#include "game/persistence/main_user_data_saver.h"
#include "game/persistence/save_data.h"
#include "game/persistence/user_data_controller.h"
#include "tests/game/persistence/save_folder.h"

namespace {

using namespace persistence_testing;
using Core::MainUserDataSaver;
using Core::UserDataController;

class VersionCheck : public SaveFolderTest {
protected:
    void SaveSettings(std::optional<std::string> version) {
        Core::GameSettingsSaveData settings;
        settings.version = std::move(version);
        UserDataController::SaveData(settings, "");
    }
    void SavePlayerData() {
        Core::CoinSaveData coins;
        coins.coinAmount = 250;
        UserDataController::SaveData(coins, "");
        Core::CoreProgressionsSaveData progressions;
        progressions.coreProgressions = {{"CoreA", 4}};
        UserDataController::SaveData(progressions, "");
        Core::MainProgressionSaveData main;
        main.mainProgression = 4;
        UserDataController::SaveData(main, "");
    }
    std::optional<std::string> StoredVersion() {
        return UserDataController::ReadData<Core::GameSettingsSaveData>("").version;
    }
};

TEST_F(VersionCheck, AFirstStartLogsBothLinesAndLeavesOnlyTheSettingsFile) {
    // Files other components keep there go too, sub-folders included.
    WriteBytes(folder / "notes.txt", Text("x"));
    fs::create_directories(folder / "screens" / "old");
    WriteBytes(folder / "screens" / "old" / "shot.png", Text("png"));

    MainUserDataSaver::DeleteSaveFilesIfOldVersion("1.0");

    EXPECT_EQ(capture.Texts(), (std::vector<std::string>{"Inside delete save files", "Main save data not found"}));
    EXPECT_EQ(Names(folder), std::vector<std::string>{"Core.GameSettingsSaveData.save"});
    EXPECT_EQ(StoredVersion(), "1.0");
}

TEST_F(VersionCheck, TheCurrentVersionChangesNoFile) {
    SaveSettings("1.0");
    SavePlayerData();
    const Bytes settingsBefore = ReadBytes(File("Core.GameSettingsSaveData"));
    const auto names = Names(folder);

    MainUserDataSaver::DeleteSaveFilesIfOldVersion("1.0");

    EXPECT_EQ(capture.Texts(), std::vector<std::string>{"Inside delete save files"});
    EXPECT_EQ(Names(folder), names);
    EXPECT_EQ(ReadBytes(File("Core.GameSettingsSaveData")), settingsBefore);
    EXPECT_EQ(UserDataController::ReadData<Core::CoinSaveData>("").coinAmount, 250);
}

TEST_F(VersionCheck, AnotherVersionDeletesTheOldSaves) {
    const std::vector<std::optional<std::string>> olds = {"0.9", "1.0 ", "", std::nullopt};
    for (const std::optional<std::string>& old : olds) {
        SCOPED_TRACE(old.value_or("(absent)"));
        capture.Clear();
        SaveSettings(old);
        SavePlayerData();

        MainUserDataSaver::DeleteSaveFilesIfOldVersion("1.0");

        EXPECT_EQ(capture.Texts(),
                  (std::vector<std::string>{"Inside delete save files", "Save version is different deleting"}));
        EXPECT_EQ(Names(folder), std::vector<std::string>{"Core.GameSettingsSaveData.save"});
        EXPECT_EQ(StoredVersion(), "1.0");
        EXPECT_EQ(UserDataController::ReadData<Core::CoinSaveData>("").coinAmount, 0);
        EXPECT_TRUE(UserDataController::ReadData<Core::CoreProgressionsSaveData>("").coreProgressions.empty());
        EXPECT_EQ(UserDataController::ReadData<Core::MainProgressionSaveData>("").mainProgression, 0);
    }
}

TEST_F(VersionCheck, AnUnreadableSettingsFileCountsAsMissingAndItsCopySurvivesTheReset) {
    SavePlayerData();
    WriteBytes(File("Core.GameSettingsSaveData"), Text("cut"));

    MainUserDataSaver::DeleteSaveFilesIfOldVersion("1.0");

    EXPECT_EQ(capture.Count(engine::log::Level::Warning), 1);
    EXPECT_TRUE(capture.Contains("Main save data not found"));
    EXPECT_EQ(Names(folder), (std::vector<std::string>{"Core.GameSettingsSaveData.save",
                                                       "Core.GameSettingsSaveData.save.corrupt"}));
    EXPECT_EQ(ReadBytes(folder / "Core.GameSettingsSaveData.save.corrupt"), Text("cut"));
}

TEST_F(VersionCheck, WithoutTheDevelopmentSettingsTheCheckCannotRun) {
    EXPECT_THROW(MainUserDataSaver::DeleteSaveFilesIfOldVersion(), std::logic_error);
    EXPECT_TRUE(Names(folder).empty());
}

}  // namespace
