// The save version check at start: a missing or old settings record empties the data folder and
// writes a new one; the current one changes nothing.

#include <unistd.h>

#include <stdexcept>
#include <system_error>

#include <fmt/format.h>

#include "game/persistence/main_user_data_saver.h"
#include "game/persistence/save_data.h"
#include "game/persistence/save_utility.h"
#include "game/persistence/user_data_controller.h"
#include "tests/game/persistence/save_folder.h"

namespace {

using namespace persistence_testing;
using Core::MainUserDataSaver;
using Core::UserDataController;

// The tests build a folder in some earlier state, run the start check once or more, and judge it
// by the files left, the values read back and the log lines.
class VersionCheck : public SaveFolderTest {
protected:
    // Passing nullopt writes a settings file that exists but holds no version, which is a
    // different case from having no settings file.
    void SaveSettings(std::optional<std::string> version) {
        Core::GameSettingsSaveData settings;
        settings.version = std::move(version);
        UserDataController::SaveData(settings, "");
    }
    // Coins at 250 and both progressions at 4 differ from the default 0, so a wiped record can be
    // told from a kept one.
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

    // The texts are compared as a whole list, so an additional line or another order fails too.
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
    // The lock file stays in the folder like the foreign entries, but the log line below must not
    // list it among them.
    const std::vector<std::string> foreign = {"notes.txt", "pillowhop.lock", "screens"};
    // A first start, then a version change over a folder full of the game's own files.
    for (const char* version : {"1.0", "2.0"}) {
        SCOPED_TRACE(version);
        SavePlayerData();
        WriteBytes(folder / "Core.CoinSaveData.save.corrupt", Text("bad"));
        WriteBytes(folder / "Core.CoinSaveData.save.corrupt.2", Text("bad"));
        WriteBytes(folder / "Core.CoinSaveData.save.77.tmp", Text("cut"));
        capture.Clear();

        MainUserDataSaver::DeleteSaveFilesIfOldVersion(version);

        std::vector<std::string> expected = foreign;
        // Names sorts by character value, where the capital C comes before the lowercase names, so
        // the settings file goes to the front.
        expected.insert(expected.begin(), "Core.GameSettingsSaveData.save");
        EXPECT_EQ(Names(folder), expected);
        EXPECT_EQ(ReadBytes(folder / "screens" / "old" / "shot.png"), Text("png"));
        EXPECT_EQ(capture.Count("left as they are: notes.txt, screens"), 1) << "the lock is the game's own";
        EXPECT_EQ(StoredVersion(), version);
    }
}

TEST_F(VersionCheck, AFolderOfManyFilesIsLoggedByCountAndAFewNames) {
    // The numbers are padded to four digits so that alphabetical order is also numerical order,
    // which the first two names expected in the log rely on.
    for (int i = 0; i < 2000; ++i) WriteBytes(folder / fmt::format("photo{:04}.jpg", i), Text("x"));
    MainUserDataSaver::DeleteSaveFilesIfOldVersion("1.0");
    // These are the 2000 photos and the new settings file.
    EXPECT_EQ(Names(folder).size(), 2001u) << "every file stays";
    int lines = 0;
    for (const std::string& text : capture.Texts())
        if (text.find("left as they are") != std::string::npos) {
            ++lines;
            EXPECT_NE(text.find("2000 other entries"), std::string::npos) << text;
            EXPECT_NE(text.find("photo0000.jpg, photo0001.jpg"), std::string::npos) << text;
            // 2000 entries less the 1980 only counted leaves 20 names written out. At 13
            // characters each, with separators, they take 298, well within the limit of 600
            // checked below.
            EXPECT_NE(text.find(" and 1980 more"), std::string::npos) << text;
            EXPECT_LT(text.size(), 600u) << text;
        }
    // The checks in the loop run only on a matching line, so without this count the test would
    // also pass with no such line at all.
    EXPECT_EQ(lines, 1);
}

TEST_F(VersionCheck, TheCurrentVersionChangesNoFile) {
    SaveSettings("1.0");
    SavePlayerData();
    // Bytes and names are taken before the check, since afterwards there would be nothing to
    // compare the folder with.
    const Bytes settingsBefore = ReadBytes(File("Core.GameSettingsSaveData"));
    const auto names = Names(folder);

    MainUserDataSaver::DeleteSaveFilesIfOldVersion("1.0");

    // With a matching version the opening line is the only one; neither the missing-data line nor
    // the deleting line may appear.
    EXPECT_EQ(capture.Texts(), std::vector<std::string>{"Inside delete save files"});
    EXPECT_EQ(Names(folder), names);
    EXPECT_EQ(ReadBytes(File("Core.GameSettingsSaveData")), settingsBefore);
    EXPECT_EQ(UserDataController::ReadData<Core::CoinSaveData>("").coinAmount, 250);
}

TEST_F(VersionCheck, AnotherVersionDeletesTheOldSaves) {
    // The comparison is exact: "1.0 " with a trailing space counts as another version, and so do
    // an empty string and a version that is absent.
    const std::vector<std::optional<std::string>> olds = {"0.9", "1.0 ", "", std::nullopt};
    for (const std::optional<std::string>& old : olds) {
        SCOPED_TRACE(old.value_or("(absent)"));
        capture.Clear();
        // The round before left the settings at "1.0", so the old version has to be written again
        // each time.
        SaveSettings(old);
        SavePlayerData();

        MainUserDataSaver::DeleteSaveFilesIfOldVersion("1.0");

        // The settings file exists in all four cases, so even the absent version is logged as a
        // different one and not as missing save data.
        EXPECT_EQ(capture.Texts(),
                  (std::vector<std::string>{"Inside delete save files", "Save version is different deleting"}));
        EXPECT_EQ(Names(folder), std::vector<std::string>{"Core.GameSettingsSaveData.save"});
        EXPECT_EQ(StoredVersion(), "1.0");
        EXPECT_EQ(UserDataController::ReadData<Core::CoinSaveData>("").coinAmount, 0);
        EXPECT_TRUE(UserDataController::ReadData<Core::CoreProgressionsSaveData>("").coreProgressions.empty());
        EXPECT_EQ(UserDataController::ReadData<Core::MainProgressionSaveData>("").mainProgression, 0);
    }
}

// A broken settings file says nothing about which version wrote the other records, so it must not
// lead to the wipe that a readable, different version does.
TEST_F(VersionCheck, AnUnreadableSettingsFileIsReplacedAloneAndTheProgressionSurvives) {
    SaveSettings("1.0");
    SavePlayerData();
    const Bytes whole = ReadBytes(File("Core.GameSettingsSaveData"));
    // Dropping the last byte is enough to make the record unreadable.
    WriteBytes(File("Core.GameSettingsSaveData"), Bytes(whole.begin(), whole.end() - 1));

    MainUserDataSaver::DeleteSaveFilesIfOldVersion("1.0");

    EXPECT_EQ(capture.Count(engine::log::Level::Warning), 2) << "the moved file and what was kept";
    // This line belongs to the first start; seeing it here would mean that the broken file was
    // taken for a missing one.
    EXPECT_FALSE(capture.Contains("Main save data not found"));
    EXPECT_EQ(StoredVersion(), "1.0");
    EXPECT_EQ(UserDataController::ReadData<Core::MainProgressionSaveData>("").mainProgression, 4);
    EXPECT_EQ(UserDataController::ReadData<Core::CoreProgressionsSaveData>("").coreProgressions.at("CoreA"), 4);
    EXPECT_EQ(UserDataController::ReadData<Core::CoinSaveData>("").coinAmount, 250);
    EXPECT_TRUE(fs::exists(folder / "Core.GameSettingsSaveData.save.corrupt"));
}

// Where reading fails for another cause than a missing or broken file, the start stops with the
// file and the cause, whichever record it is, and nothing is deleted or rewritten.
TEST_F(VersionCheck, ARecordThatCannotBeReadStopsTheStartNamingItAndChangesNothing) {
    // Root ignores the permission bits, so the read would succeed and the test would have nothing
    // to show.
    if (::geteuid() == 0) GTEST_SKIP() << "root reads a file without read permission";
    for (const char* record : {"Core.MainProgressionSaveData", "Core.CoinSaveData", "Core.GameSettingsSaveData"}) {
        SCOPED_TRACE(record);
        // The folder is emptied and filled again for each record, so each round starts from the
        // same four files.
        fs::remove_all(folder);
        fs::create_directories(folder);
        SaveSettings("1.0");
        SavePlayerData();
        const std::vector<std::string> before = Names(folder);
        // Only the file loses its permissions. Deleting or renaming it needs write access to the
        // folder, which remains, so the unchanged listing below is the check's own doing.
        fs::permissions(File(record), fs::perms::none);
        try {
            MainUserDataSaver::DeleteSaveFilesIfOldVersion("1.0");
            ADD_FAILURE() << "the start went on";
        } catch (const std::system_error& e) {
            EXPECT_NE(std::string(e.what()).find(File(record).string()), std::string::npos) << e.what();
            // The error keeps the system's code, so a caller can tell a denied read from other
            // failures without parsing the text.
            EXPECT_EQ(e.code(), std::errc::permission_denied) << e.what();
        }
        // The permissions come back before the values are read below.
        fs::permissions(File(record), fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_EQ(Names(folder), before);
        EXPECT_EQ(UserDataController::ReadData<Core::MainProgressionSaveData>("").mainProgression, 4);
    }
}

TEST_F(VersionCheck, AStartCutShortInTheSettingsRepairKeepsTheProgress) {
    // Killed after the unreadable settings went aside and before the new ones were written, as
    // the tester left it by hand and as a kill at the rename leaves it.
    for (const bool byHand : {true, false}) {
        SCOPED_TRACE(byHand ? "moved aside by hand" : "killed at the rename");
        SaveSettings("1.0");
        SavePlayerData();
        if (byHand) {
            // The folder now has no settings file, as on a first start. The .corrupt copy beside
            // it is the difference, and the start must take it as a sign that progress exists.
            fs::rename(File("Core.GameSettingsSaveData"), folder / "Core.GameSettingsSaveData.save.corrupt");
        } else {
            WriteBytes(File("Core.GameSettingsSaveData"), Text("not a record"));
            // The hook stops the writing of the new settings at its rename. The broken file has
            // been moved aside by then, as the assertion on its absence below confirms.
            engine::storage::SetBeforeRenameHook(
                [](const fs::path&, const fs::path&) { throw std::runtime_error("killed"); });
            EXPECT_THROW(MainUserDataSaver::DeleteSaveFilesIfOldVersion("1.0"), std::runtime_error);
            // Without this the second start would be stopped at the same point.
            engine::storage::SetBeforeRenameHook({});
            ASSERT_FALSE(fs::exists(File("Core.GameSettingsSaveData")));
        }
        capture.Clear();

        MainUserDataSaver::DeleteSaveFilesIfOldVersion("1.0");

        // The missing-data line would mean that the start took the folder for a new one, and the
        // wipe that goes with it would cost the progress.
        EXPECT_FALSE(capture.Contains("Main save data not found"));
        EXPECT_EQ(StoredVersion(), "1.0");
        EXPECT_EQ(UserDataController::ReadData<Core::MainProgressionSaveData>("").mainProgression, 4);
        EXPECT_EQ(UserDataController::ReadData<Core::CoinSaveData>("").coinAmount, 250);
        EXPECT_TRUE(fs::exists(folder / "Core.GameSettingsSaveData.save.corrupt"));
        // The copy is removed so that the next round begins without the sign left by this one.
        fs::remove(folder / "Core.GameSettingsSaveData.save.corrupt");
    }
}

TEST_F(VersionCheck, UserFilesNamedLikeTheGamesStayThroughTheWipeAndEveryStart) {
    // These are near misses: a class name that is no record's, another prefix, an ending added
    // after .tmp, and ordinary names with the game's endings. The match has to cover the whole
    // name, not just its start or its end.
    const std::vector<std::string> own = {"Core.save",    "Core.SaveData.save",      "Core.CoinSaveData.save.tmp.bak",
                                          "My Game.save", "Other.CoinSaveData.save", "photo.save.corrupt",
                                          "thesis.save",  "thesis.save.123.tmp",     "thesis.save.corrupt.2",
                                          "x.save.tmp"};
    // Each file holds its own name as content, so an overwritten or swapped file shows as well as
    // a deleted one.
    for (const std::string& name : own) WriteBytes(folder / name, Text(name));
    // A link named as a record is not the game's either, nor is what it points at.
    const fs::path outside = folder.string() + "-outside.save";
    WriteBytes(outside, Text("outside"));
    fs::create_symlink(outside, File("Core.CoinSaveData"));

    // The three starts are one without a settings record, one with the version unchanged and one
    // with a new version.
    for (const char* version : {"1.0", "1.0", "2.0"}) {
        SCOPED_TRACE(version);
        MainUserDataSaver::DeleteSaveFilesIfOldVersion(version);
        for (const std::string& name : own) EXPECT_EQ(ReadBytes(folder / name), Text(name)) << name;
        EXPECT_EQ(ReadBytes(outside), Text("outside"));
        EXPECT_EQ(StoredVersion(), version);
    }
    // The names left are logged in sorted order, so these two stand next to each other.
    EXPECT_TRUE(capture.Contains("thesis.save, thesis.save.123.tmp"));
    // Had the link been followed when moving a bad record aside, the copy would have appeared
    // here, outside the data folder.
    EXPECT_FALSE(fs::exists(outside.string() + ".corrupt"));
    fs::remove(outside);
}

// Each case replaces one record with a symbolic link and runs a start. The link itself must be
// moved aside under the .corrupt name, and whatever it points at must be neither read as the
// record nor changed.
TEST_F(VersionCheck, ALinkAtARecordsPathIsMovedAsideUnfollowedAndTheProgressKept) {
    const fs::path outside = folder.string() + "-outside";
    fs::create_directories(outside);
    struct Case {
        const char* what;
        std::string record;
        fs::path target;
    };
    // The first link leads to a file that does not exist, the second to itself, so neither can be
    // opened; the third leads to a valid record, which makes it the one that would succeed if
    // followed.
    const std::vector<Case> cases = {
        {"a dangling link at the settings", "Core.GameSettingsSaveData", outside / "gone.save"},
        {"a looping link at the settings", "Core.GameSettingsSaveData", File("Core.GameSettingsSaveData")},
        {"a link at the coins to another folder's record", "Core.CoinSaveData", outside / "Core.CoinSaveData.save"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SaveSettings("1.0");
        SavePlayerData();
        // Another folder's record of 999 coins, whole and valid.
        Core::CoinSaveData rich;
        rich.coinAmount = 999;
        UserDataController::SaveData(rich, "");
        // The record is saved in the data folder first and then moved out, which gives it the
        // right name and format. The next save puts the coins back to 250.
        fs::rename(File("Core.CoinSaveData"), outside / "Core.CoinSaveData.save");
        SavePlayerData();
        const Bytes outsideBytes = ReadBytes(outside / "Core.CoinSaveData.save");
        // create_symlink fails where something already exists, so the real record has to go first.
        fs::remove(File(c.record));
        fs::create_symlink(c.target, File(c.record));

        MainUserDataSaver::DeleteSaveFilesIfOldVersion("1.0");

        EXPECT_FALSE(capture.Contains("Main save data not found"));
        EXPECT_EQ(StoredVersion(), "1.0");
        EXPECT_EQ(UserDataController::ReadData<Core::MainProgressionSaveData>("").mainProgression, 4);
        // In the linked coins case the result is 0, the default for a missing record: not the 999
        // behind the link, and not the 250 whose file was removed above.
        EXPECT_EQ(UserDataController::ReadData<Core::CoinSaveData>("").coinAmount,
                  c.record == "Core.CoinSaveData" ? 0 : 250);
        // is_symlink looks at the entry without following it, so it also holds for the dangling
        // and the looping link.
        EXPECT_TRUE(fs::is_symlink(folder / (c.record + ".save.corrupt")));
        EXPECT_EQ(ReadBytes(outside / "Core.CoinSaveData.save"), outsideBytes);
        // remove deletes the link and not its target, and the next case starts without a copy.
        fs::remove(folder / (c.record + ".save.corrupt"));
        capture.Clear();
    }
    fs::remove_all(outside);
}

TEST_F(VersionCheck, AChangeCutShortBeforeTheStartIsFinishedFirst) {
    SaveSettings("1.0");
    Core::CoreProgressionsSaveData cores;
    cores.coreProgressions = {{"CoreA", 3}};
    Core::MainProgressionSaveData main;
    main.mainProgression = 3;
    engine::storage::SetBeforeRenameHook([&](const fs::path&, const fs::path& target) {
        // This hook goes by the target's name instead of a count: the journal and the cores are
        // renamed, and the main progression is stopped, which leaves the two records out of step.
        if (target.filename() == "Core.MainProgressionSaveData.save") throw std::runtime_error("killed");
    });
    EXPECT_THROW(Core::SavingManager::SaveDataTogether(cores, main, ""), std::runtime_error);
    engine::storage::SetBeforeRenameHook({});
    // The main record was never written, so it reads 0 while the cores are already at 3.
    ASSERT_EQ(UserDataController::ReadData<Core::MainProgressionSaveData>("").mainProgression, 0);

    // The start has to replay the journal itself, since nothing here calls the recovery directly.
    MainUserDataSaver::DeleteSaveFilesIfOldVersion("1.0");

    EXPECT_EQ(UserDataController::ReadData<Core::MainProgressionSaveData>("").mainProgression, 3);
    EXPECT_EQ(UserDataController::ReadData<Core::CoreProgressionsSaveData>("").coreProgressions.at("CoreA"), 3);
}

// Called without a version, the check depends on the development settings, which this test does
// not set up. It must fail with logic_error before it writes or deletes anything.
TEST_F(VersionCheck, WithoutTheDevelopmentSettingsTheCheckCannotRun) {
    EXPECT_THROW(MainUserDataSaver::DeleteSaveFilesIfOldVersion(), std::logic_error);
    EXPECT_TRUE(Names(folder).empty());
}

}  // namespace
