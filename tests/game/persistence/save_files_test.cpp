// Save records written to and read from their files: names, format, defaults, and writes that a
// crash or a failure cannot cut.

#include <stdexcept>
#include <system_error>

#include "engine/nrbf/dictionary.h"
#include "engine/nrbf/reader.h"
#include "game/persistence/save_data.h"
#include "game/persistence/save_utility.h"
#include "game/persistence/user_data_controller.h"
#include "tests/game/persistence/save_folder.h"

namespace {

using namespace persistence_testing;
using Core::CoinSaveData;
using Core::CoreProgressionsSaveData;
using Core::GameSettingsSaveData;
using Core::MainProgressionSaveData;
using Core::UserDataController;
namespace nrbf = engine::nrbf;

using SaveFiles = SaveFolderTest;

// The records go out and come back through the controller with an empty extra id, so the class
// name alone decides each file name. The four values differ in type and content, so a file read as
// the wrong record would show.
TEST_F(SaveFiles, EachRecordRoundTripsThroughAFileNamedAfterItsClass) {
    CoinSaveData coins;
    coins.coinAmount = 250;
    CoreProgressionsSaveData progressions;
    progressions.coreProgressions = {{"CoreA", 2}, {"CoreB", 5}};
    MainProgressionSaveData main;
    main.mainProgression = 7;
    GameSettingsSaveData settings;
    settings.version = "1.0";
    UserDataController::SaveData(coins, "");
    UserDataController::SaveData(progressions, "");
    UserDataController::SaveData(main, "");
    UserDataController::SaveData(settings, "");

    // Names sorts its result, so the expected list is in alphabetical order and not in the order
    // of the saves above.
    EXPECT_EQ(Names(folder),
              (std::vector<std::string>{"Core.CoinSaveData.save", "Core.CoreProgressionsSaveData.save",
                                        "Core.GameSettingsSaveData.save", "Core.MainProgressionSaveData.save"}));
    EXPECT_EQ(UserDataController::ReadData<CoinSaveData>("").coinAmount, 250);
    EXPECT_EQ(UserDataController::ReadData<CoreProgressionsSaveData>("").coreProgressions,
              progressions.coreProgressions);
    EXPECT_EQ(UserDataController::ReadData<MainProgressionSaveData>("").mainProgression, 7);
    EXPECT_EQ(UserDataController::ReadData<GameSettingsSaveData>("").version, "1.0");

    // A record whose version was never set is saved over the one holding "1.0". Reading back
    // nullopt shows that the absence itself is stored, and that the earlier value does not shine
    // through.
    GameSettingsSaveData absent;
    UserDataController::SaveData(absent, "");
    EXPECT_EQ(UserDataController::ReadData<GameSettingsSaveData>("").version, std::nullopt);
    EXPECT_EQ(capture.Lines().size(), 0u);
}

// The bytes are decoded here with the plain nrbf reader instead of ReadData. A change made alike
// to the writing and the reading of a record would still pass the round trip above, but would
// break files already on disk, and this test would show it.
TEST_F(SaveFiles, TheFileHoldsTheRecordAsAClassOfTheGameLibraryWithTypedMembers) {
    CoinSaveData coins;
    coins.coinAmount = 250;
    UserDataController::SaveData(coins, "");
    const nrbf::ClassObject root = nrbf::Read(ReadBytes(File("Core.CoinSaveData")));
    EXPECT_EQ(root.className, "Core.CoinSaveData");
    EXPECT_EQ(root.libraryName, Core::kSaveLibraryName);
    // This stops the test when the count differs, because the lines below index members[0]
    // directly.
    ASSERT_EQ(root.members.size(), 1u);
    EXPECT_EQ(root.members[0].name, "coinAmount");
    EXPECT_EQ(root.members[0].type, nrbf::TypeSpec::Primitive(nrbf::PrimitiveType::Int32));
    EXPECT_EQ(*root.members[0].value.As<int32_t>(), 250);

    CoreProgressionsSaveData progressions;
    progressions.coreProgressions = {{"CoreA", 2}};
    UserDataController::SaveData(progressions, "");
    const nrbf::ClassObject stored = nrbf::Read(ReadBytes(File("Core.CoreProgressionsSaveData")));
    ASSERT_NE(stored.Find("coreProgressions"), nullptr);
    // The map is stored as a nested class object, not as a primitive, so it is fetched with
    // Object() and must be checked for null before its class name is read.
    const nrbf::ClassObject* dictionary = stored.Find("coreProgressions")->value.Object();
    ASSERT_NE(dictionary, nullptr);
    EXPECT_EQ(dictionary->className, nrbf::kStringIntDictionaryClass);
    EXPECT_EQ(nrbf::ReadStringIntDictionary(*dictionary), (nrbf::StringIntEntries{{"CoreA", 2}}));
}

TEST_F(SaveFiles, AFirstStartReadsDefaultsAndCreatesNoFile) {
    EXPECT_EQ(UserDataController::ReadData<CoinSaveData>("").coinAmount, 0);
    EXPECT_TRUE(UserDataController::ReadData<CoreProgressionsSaveData>("").coreProgressions.empty());
    EXPECT_EQ(UserDataController::ReadData<MainProgressionSaveData>("").mainProgression, 0);
    EXPECT_EQ(UserDataController::ReadData<GameSettingsSaveData>("").version, std::nullopt);
    // LoadFile reports a missing file as an empty optional, while ReadData above turns the same
    // absence into a default record. Callers that must tell "never saved" from "saved as 0" need
    // LoadFile.
    EXPECT_FALSE(Core::SaveUtility::LoadFile<CoinSaveData>("Core.CoinSaveData").has_value());
    EXPECT_TRUE(Names(folder).empty());
    EXPECT_EQ(capture.Lines().size(), 0u) << "a missing file is no problem worth a line";
}

// Forty entries are followed by a single one. Were the second record written over the start of the
// first without cutting it, the file would keep its old length and a tail of old entries.
TEST_F(SaveFiles, WritingTwiceKeepsOnlyTheSecondContentAndItsSize) {
    CoreProgressionsSaveData many;
    for (int i = 0; i < 40; ++i) many.coreProgressions["Core" + std::to_string(i)] = i;
    UserDataController::SaveData(many, "");
    const auto bigSize = fs::file_size(File("Core.CoreProgressionsSaveData"));

    CoreProgressionsSaveData one;
    one.coreProgressions = {{"Only", 1}};
    UserDataController::SaveData(one, "");
    EXPECT_LT(fs::file_size(File("Core.CoreProgressionsSaveData")), bigSize);
    EXPECT_EQ(UserDataController::ReadData<CoreProgressionsSaveData>("").coreProgressions, one.coreProgressions);
}

// The id is joined to the class name with no separator: "Core.CoinSaveData" and "Slot2" give
// Core.CoinSaveDataSlot2.save.
TEST_F(SaveFiles, TheExtraIdFollowsTheClassNameInTheFileName) {
    CoinSaveData coins;
    coins.coinAmount = 3;
    Core::SavingManager::SaveData(coins, "Slot2");
    EXPECT_TRUE(fs::exists(File("Core.CoinSaveDataSlot2")));
    EXPECT_EQ(Core::SavingManager::ReadData<CoinSaveData>("Slot2").coinAmount, 3);
    // The empty id names a different file, which this test never writes, so the default 0 comes
    // back and not the 3 of Slot2.
    EXPECT_EQ(Core::SavingManager::ReadData<CoinSaveData>("").coinAmount, 0);
}

// A save writes a temporary file and then renames it over the target. The hook runs between the
// two steps, and its exception stands in for the process dying there.
TEST_F(SaveFiles, ASaveStoppedBetweenWritingAndRenamingLeavesTheOldFileIntact) {
    CoinSaveData coins;
    coins.coinAmount = 100;
    UserDataController::SaveData(coins, "");
    const Bytes before = ReadBytes(File("Core.CoinSaveData"));

    bool stopped = false;
    engine::storage::SetBeforeRenameHook([&](const fs::path& temporary, const fs::path& target) {
        // At this moment the new record is complete beside the old one.
        EXPECT_EQ(temporary.parent_path(), target.parent_path());
        EXPECT_EQ(ReadBytes(target), before);
        const nrbf::ClassObject fresh = nrbf::Read(ReadBytes(temporary));
        EXPECT_EQ(*fresh.Find("coinAmount")->value.As<int32_t>(), 999);
        // The flag proves that the hook threw. std::system_error derives from std::runtime_error,
        // so an ordinary write failure would satisfy the EXPECT_THROW below as well.
        stopped = true;
        throw std::runtime_error("power cut");
    });
    coins.coinAmount = 999;
    EXPECT_THROW(Core::SavingManager::SaveData(coins, ""), std::runtime_error);
    ASSERT_TRUE(stopped);

    EXPECT_EQ(ReadBytes(File("Core.CoinSaveData")), before);
    EXPECT_EQ(UserDataController::ReadData<CoinSaveData>("").coinAmount, 100);
    // The listing also shows that the temporary file is gone once the exception has passed through
    // the save.
    EXPECT_EQ(Names(folder), std::vector<std::string>{"Core.CoinSaveData.save"});

    // The hook holds references to locals of this test and would stop the next save too. With it
    // cleared, the same record of 999 goes through, so the interrupted attempt leaves nothing in
    // the way.
    engine::storage::SetBeforeRenameHook({});
    UserDataController::SaveData(coins, "");
    EXPECT_EQ(UserDataController::ReadData<CoinSaveData>("").coinAmount, 999);
}

TEST_F(SaveFiles, TemporaryNamesAreThisProcesssOwnAndLeftoversGoAtTheNextStart) {
    const fs::path temporary = engine::storage::TemporaryPathFor(File("Core.CoinSaveData"));
    // The process id sits between the save name and .tmp, so process 77 would write
    // Core.CoinSaveData.save.77.tmp and two processes do not share a temporary file.
    EXPECT_EQ(temporary.filename(), "Core.CoinSaveData.save." + std::to_string(::getpid()) + ".tmp");
    // Left by crashed runs: this build's and an older one's; a foreign file stays.
    WriteBytes(folder / "Core.CoinSaveData.save.4242.tmp", Bytes(5000, 0xAB));
    WriteBytes(folder / "Core.MainProgressionSaveData.save.tmp", Bytes(10, 0xAB));
    WriteBytes(folder / "notes.tmp", Text("mine"));
    // Recovery goes by the record's name at the front and not by the .tmp ending alone: both
    // record leftovers go, with or without a process number, and notes.tmp stays.
    Core::SaveUtility::RecoverInterruptedSaves();
    EXPECT_EQ(Names(folder), std::vector<std::string>{"notes.tmp"});
}

TEST_F(SaveFiles, AWriteThatFailsNamesTheSaveFileAndTheCauseAndChangesNothing) {
    CoinSaveData coins;
    coins.coinAmount = 40;
    UserDataController::SaveData(coins, "");
    // A folder where the temporary file goes makes the write fail the same way for every user,
    // root included.
    fs::create_directory(engine::storage::TemporaryPathFor(File("Core.CoinSaveData")));
    coins.coinAmount = 41;
    try {
        Core::SavingManager::SaveData(coins, "");
        FAIL() << "the write should fail";
    } catch (const std::system_error& e) {
        // The message must hold the path of the save file itself followed by the step that failed,
        // here "open", although the path that could not be opened is the temporary one.
        EXPECT_NE(std::string(e.what()).find(File("Core.CoinSaveData").string() + ": open"), std::string::npos)
            << e.what();
        // The cause is the system's own error text for opening a directory as a file, so only one
        // word of it is matched.
        EXPECT_NE(std::string(e.what()).find("directory"), std::string::npos) << e.what();
    }
    // Through the controller the game goes on; the error line names the file, not the caller.
    capture.Clear();
    // create_directory does nothing if the folder is still there, so the obstacle stands for the
    // second attempt whether or not the first one removed it.
    fs::create_directory(engine::storage::TemporaryPathFor(File("Core.CoinSaveData")));
    // SavingManager lets the error through, as above; the controller turns the same failure into
    // one log line at error level and returns normally.
    EXPECT_NO_THROW(UserDataController::SaveData(coins, ""));
    ASSERT_EQ(capture.Count(engine::log::Level::Error), 1);
    EXPECT_TRUE(capture.Contains("Save failed: cannot write " + File("Core.CoinSaveData").string()));
    // Both attempts carried 41, so reading 40 shows that neither reached the file.
    EXPECT_EQ(UserDataController::ReadData<CoinSaveData>("").coinAmount, 40);
}

TEST_F(SaveFiles, TwoRecordsSavedTogetherAreBothOldOrBothNewAfterACrashAtAnyStep) {
    // A crash just before each of the three renames: the journal's, the first file's, the second's.
    for (int crashAt = 0; crashAt < 3; ++crashAt) {
        SCOPED_TRACE("crash before rename " + std::to_string(crashAt));
        Core::CoreProgressionsSaveData cores;
        cores.coreProgressions = {{"CoreA", 1}};
        Core::MainProgressionSaveData main;
        main.mainProgression = 1;
        // Each round starts by putting both records back to 1, so the result of one crash point
        // does not leak into the next.
        UserDataController::SaveDataTogether(cores, main, "");

        int renames = 0;
        engine::storage::SetBeforeRenameHook([&](const fs::path&, const fs::path&) {
            // The count is compared before it is raised. With crashAt 1 the first rename sees 0
            // and passes, and the second sees 1 and throws, which leaves the journal in place and
            // both records old.
            if (renames++ == crashAt) throw std::runtime_error("power cut");
        });
        cores.coreProgressions["CoreA"] = 2;
        main.mainProgression = 2;
        EXPECT_THROW(Core::SavingManager::SaveDataTogether(cores, main, ""), std::runtime_error);
        // The hook refers to this round's counter, so it has to be cleared before the round ends
        // and the counter goes out of scope.
        engine::storage::SetBeforeRenameHook({});

        Core::SaveUtility::RecoverInterruptedSaves();
        const int32_t core =
            UserDataController::ReadData<Core::CoreProgressionsSaveData>("").coreProgressions.at("CoreA");
        const int32_t counter = UserDataController::ReadData<Core::MainProgressionSaveData>("").mainProgression;
        EXPECT_EQ(core, counter);
        // With crashAt 0 the journal never got its final name, so both records stay at 1. With 1
        // or 2 the journal is in place and recovery brings both records to 2, even when only the
        // first had been renamed.
        EXPECT_EQ(counter, crashAt == 0 ? 1 : 2) << "once the journal is written, the change is made";
        // Recovery also clears up after itself: neither the journal nor a temporary file remains.
        EXPECT_EQ(Names(folder), (std::vector<std::string>{"Core.CoreProgressionsSaveData.save",
                                                           "Core.MainProgressionSaveData.save"}));
    }
}

// Saving and loading must both refuse such a name with invalid_argument before touching storage.
// The cases are a step to the parent folder, a subfolder, an empty name and a backslash.
TEST_F(SaveFiles, AFileNameThatIsNotAPlainNameIsRefused) {
    CoinSaveData coins;
    for (const char* name : {"../Escape", "sub/Core.CoinSaveData", "", "a\\b"}) {
        EXPECT_THROW(Core::SaveUtility::SaveFile(name, coins), std::invalid_argument) << name;
        EXPECT_THROW(Core::SaveUtility::LoadFile<CoinSaveData>(name), std::invalid_argument) << name;
    }
    // The extra id becomes part of the file name, so the joined name "Core.CoinSaveData/../../x"
    // has to be refused too, not just a bad record name.
    EXPECT_THROW(Core::SavingManager::SaveData(coins, "/../../x"), std::invalid_argument);
    EXPECT_TRUE(Names(folder).empty());
    // This is where "../Escape" would have landed, one level above the data folder; the empty
    // listing of the folder itself would not reveal it.
    EXPECT_FALSE(fs::exists(folder.parent_path() / "Escape.save"));
}

}  // namespace
