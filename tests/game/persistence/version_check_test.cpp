// The save version check at start: a missing or old settings record empties the data folder and
// writes a new one; the current one changes nothing.

#include <stdexcept>

#include "game/persistence/main_user_data_saver.h"
#include "game/persistence/save_data.h"
#include "game/persistence/save_utility.h"
#include "game/persistence/user_data_controller.h"
#include "tests/game/persistence/save_folder.h"

namespace {

using namespace persistence_testing;
using Core::MainUserDataSaver;
using Core::UserDataController;

// The helpers go through the same controller as the game, so the check meets files exactly as the
// game writes them.
class VersionCheck : public SaveFolderTest {
protected:
    // Passing nullopt still writes a settings file, only without a version. The check treats that
    // as a different version, not as a missing record.
    void SaveSettings(std::optional<std::string> version) {
        Core::GameSettingsSaveData settings;
        settings.version = std::move(version);
        UserDataController::SaveData(settings, "");
    }
    // All values are nonzero, so a deleted record is recognised by its read falling back to 0 or
    // to an empty map.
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

TEST_F(VersionCheck, AFirstStartLogsBothLinesAndWritesTheSettingsFile) {
    MainUserDataSaver::DeleteSaveFilesIfOldVersion("1.0");

    EXPECT_EQ(capture.Texts(), (std::vector<std::string>{"Inside delete save files", "Main save data not found"}));
    EXPECT_EQ(Names(folder), std::vector<std::string>{"Core.GameSettingsSaveData.save"});
    EXPECT_EQ(StoredVersion(), "1.0");
}

TEST_F(VersionCheck, OnlyWhatTheGameWroteIsDeletedAndWhatIsLeftIsLoggedOnce) {
    // The data folder may be a home folder: its own files and folders are not the game's.
    WriteBytes(folder / "notes.txt", Text("x"));
    fs::create_directories(folder / "screens" / "old");
    WriteBytes(folder / "screens" / "old" / "shot.png", Text("png"));
    WriteBytes(folder / "pillowhop.lock", Text(""));
    // The list is kept in sorted order because it is compared with the output of Names.
    const std::vector<std::string> foreign = {"notes.txt", "pillowhop.lock", "screens"};
    // A first start, then a version change over a folder full of the game's own files.
    for (const char* version : {"1.0", "2.0"}) {
        // The first round finds no settings record. The second finds the "1.0" that the first one
        // wrote and compares it with "2.0", so both ways into the deletion run over the same
        // foreign files.
        SCOPED_TRACE(version);
        SavePlayerData();
        // Set-aside corrupt copies, numbered ones included, and temporary files of other processes
        // count as the game's own and go with the saves.
        WriteBytes(folder / "Core.CoinSaveData.save.corrupt", Text("bad"));
        WriteBytes(folder / "Core.CoinSaveData.save.corrupt.2", Text("bad"));
        WriteBytes(folder / "Core.CoinSaveData.save.77.tmp", Text("cut"));
        capture.Clear();

        MainUserDataSaver::DeleteSaveFilesIfOldVersion(version);

        std::vector<std::string> expected = foreign;
        // Inserting at the front keeps the list sorted, since the capital "C" comes before the
        // lower-case foreign names.
        expected.insert(expected.begin(), "Core.GameSettingsSaveData.save");
        EXPECT_EQ(Names(folder), expected);
        EXPECT_EQ(ReadBytes(folder / "screens" / "old" / "shot.png"), Text("png"));
        EXPECT_EQ(capture.Count("left as they are: notes.txt, screens"), 1) << "the lock is the game's own";
        EXPECT_EQ(StoredVersion(), version);
    }
}

TEST_F(VersionCheck, TheCurrentVersionChangesNoFile) {
    SaveSettings("1.0");
    SavePlayerData();
    const Bytes settingsBefore = ReadBytes(File("Core.GameSettingsSaveData"));
    const auto names = Names(folder);

    MainUserDataSaver::DeleteSaveFilesIfOldVersion("1.0");

    EXPECT_EQ(capture.Texts(), std::vector<std::string>{"Inside delete save files"});
    // Equal names and equal settings bytes together show that nothing was deleted, added or
    // changed when the versions match.
    EXPECT_EQ(Names(folder), names);
    EXPECT_EQ(ReadBytes(File("Core.GameSettingsSaveData")), settingsBefore);
    EXPECT_EQ(UserDataController::ReadData<Core::CoinSaveData>("").coinAmount, 250);
}

TEST_F(VersionCheck, AnotherVersionDeletesTheOldSaves) {
    // The versions are compared for exact equality, not by order: "1.0 " with a trailing space
    // differs from "1.0", and so do an empty and an absent version.
    const std::vector<std::optional<std::string>> olds = {"0.9", "1.0 ", "", std::nullopt};
    for (const std::optional<std::string>& old : olds) {
        SCOPED_TRACE(old.value_or("(absent)"));
        // The expected log is an exact list, so lines from the previous round and its set-up must
        // not remain.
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

TEST_F(VersionCheck, AnUnreadableSettingsFileIsReplacedAloneAndTheProgressionSurvives) {
    SaveSettings("1.0");
    SavePlayerData();
    const Bytes whole = ReadBytes(File("Core.GameSettingsSaveData"));
    // Dropping the last byte leaves a record that exists but cannot be read. This case is kept
    // apart from a missing or different version, because either of those would delete the player's
    // progress.
    WriteBytes(File("Core.GameSettingsSaveData"), Bytes(whole.begin(), whole.end() - 1));

    MainUserDataSaver::DeleteSaveFilesIfOldVersion("1.0");

    EXPECT_EQ(capture.Count(engine::log::Level::Warning), 2) << "the moved file and what was kept";
    EXPECT_FALSE(capture.Contains("Main save data not found"));
    EXPECT_EQ(StoredVersion(), "1.0");
    EXPECT_EQ(UserDataController::ReadData<Core::MainProgressionSaveData>("").mainProgression, 4);
    EXPECT_EQ(UserDataController::ReadData<Core::CoreProgressionsSaveData>("").coreProgressions.at("CoreA"), 4);
    EXPECT_EQ(UserDataController::ReadData<Core::CoinSaveData>("").coinAmount, 250);
    // The damaged file is moved aside under this name, and a new settings record takes its place.
    EXPECT_TRUE(fs::exists(folder / "Core.GameSettingsSaveData.save.corrupt"));
}

TEST_F(VersionCheck, AChangeCutShortBeforeTheStartIsFinishedFirst) {
    SaveSettings("1.0");
    Core::CoreProgressionsSaveData cores;
    cores.coreProgressions = {{"CoreA", 3}};
    Core::MainProgressionSaveData main;
    main.mainProgression = 3;
    engine::platform::SetBeforeRenameHook([&](const fs::path&, const fs::path& target) {
        // The throw comes only at the second record's rename. By then the journal and the core
        // record are in place, so the change is half made: CoreA is already 3 while the main
        // record has no file.
        if (target.filename() == "Core.MainProgressionSaveData.save") throw std::runtime_error("killed");
    });
    EXPECT_THROW(Core::SavingManager::SaveDataTogether(cores, main, ""), std::runtime_error);
    engine::platform::SetBeforeRenameHook({});
    // This confirms the half-made state, as the default 0 is read. Without it the test could pass
    // on a change that was never interrupted.
    ASSERT_EQ(UserDataController::ReadData<Core::MainProgressionSaveData>("").mainProgression, 0);

    // The check completes the pending change itself, with no separate recovery call. The stored
    // version matches, so the finished records are then kept.
    MainUserDataSaver::DeleteSaveFilesIfOldVersion("1.0");

    EXPECT_EQ(UserDataController::ReadData<Core::MainProgressionSaveData>("").mainProgression, 3);
    EXPECT_EQ(UserDataController::ReadData<Core::CoreProgressionsSaveData>("").coreProgressions.at("CoreA"), 3);
}

// Called without a version, the check has to get it from the development settings, which this
// fixture does not provide. It throws before it writes anything, so the folder stays empty.
TEST_F(VersionCheck, WithoutTheDevelopmentSettingsTheCheckCannotRun) {
    EXPECT_THROW(MainUserDataSaver::DeleteSaveFilesIfOldVersion(), std::logic_error);
    EXPECT_TRUE(Names(folder).empty());
}

}  // namespace
