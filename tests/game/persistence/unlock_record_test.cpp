// The unlock record: a file of its own, written and read like the other records, broken files
// kept aside and read as no items, and the version check's wipe treating it as the game's.

#include <stdexcept>
#include <string>

#include "engine/nrbf/dictionary.h"
#include "engine/nrbf/writer.h"
#include "game/persistence/main_user_data_saver.h"
#include "game/persistence/save_data.h"
#include "game/persistence/save_utility.h"
#include "game/persistence/unlock_save_data.h"
#include "game/persistence/user_data_controller.h"
#include "tests/game/persistence/save_folder.h"

namespace {

using namespace persistence_testing;
using Core::SaveUtility;
using Core::UnlockedItemsSaveData;
using Core::UserDataController;
namespace nrbf = engine::nrbf;

// One string serves as the class name inside the record and as the file name without its ending.
constexpr const char* kRecord = "Core.UnlockedItemsSaveData";

// Builds a record from freely chosen members and class name, so that the tests can also make files
// that decode as nrbf but are not a valid unlock record.
Bytes Encode(std::vector<nrbf::Member> members, std::string className = kRecord) {
    return nrbf::Write(
        nrbf::ClassObject{std::move(className), std::string(Core::kSaveLibraryName), std::move(members)});
}

Bytes ValidRecord() {
    return Encode({{"unlockedItems", nrbf::MakeStringIntDictionary(nrbf::StringIntEntries{{"Hat", 2}, {"Star", 1}})}});
}

UnlockedItemsSaveData Stored() { return UserDataController::ReadData<UnlockedItemsSaveData>(""); }

using UnlockRecord = SaveFolderTest;

TEST_F(UnlockRecord, AFreshStartKeepsNoItemAndWritesNoFile) {
    const UnlockedItemsSaveData record = Stored();
    EXPECT_TRUE(record.unlockedItems.empty());
    // VersionOf answers 0 for an item the record does not hold, so callers need no separate check
    // for presence.
    for (const char* item : {"Hat", "Star", "Crown", "Heart"}) EXPECT_EQ(record.VersionOf(item), 0) << item;
    EXPECT_TRUE(Names(folder).empty());
}

TEST_F(UnlockRecord, IsWrittenUnderItsOwnNameAndReadBackWithNamesThisBuildDoesNotKnow) {
    UnlockedItemsSaveData record;
    // The map keeps what it is given, including an item at -3. That count survives the round trip
    // unchanged; VersionOf is what reads it as 0.
    record.unlockedItems = {{"Hat", 2}, {"Crown", 1}, {"Scarf", 1}, {"Star", -3}};
    UserDataController::SaveData(record, "");
    EXPECT_EQ(Names(folder), std::vector<std::string>{std::string(kRecord) + ".save"});

    const UnlockedItemsSaveData back = Stored();
    EXPECT_EQ(back.unlockedItems, record.unlockedItems);
    EXPECT_EQ(back.VersionOf("Hat"), 2);
    EXPECT_EQ(back.VersionOf("Crown"), 1);
    EXPECT_EQ(back.VersionOf("Star"), 0) << "a count below 1 keeps nothing";
    EXPECT_EQ(back.VersionOf("Heart"), 0);
    EXPECT_EQ(capture.Lines().size(), 0u);
    // The hand-made bytes of the same format read too.
    WriteBytes(File(kRecord), ValidRecord());
    EXPECT_EQ(Stored().unlockedItems, (std::map<std::string, int32_t>{{"Hat", 2}, {"Star", 1}}));
}

// The cases go from bytes that are no record at all to well-formed records of the wrong class,
// member type or member set. Each must end the same way: no items, one warning naming the file,
// and the bytes preserved in the .corrupt copy.
TEST_F(UnlockRecord, ABrokenFileReadsAsNoItemsWithAWarningAndACorruptCopy) {
    struct Case {
        const char* what;
        Bytes bytes;
    };
    std::vector<Case> cases = {
        {"empty", {}},
        {"garbage", Text("not a record\n")},
        {"another record's class", Encode({{"coinAmount", int32_t{5}}}, "Core.CoinSaveData")},
        {"the items as an integer", Encode({{"unlockedItems", int32_t{3}}})},
        {"an unknown member beside the items",
         Encode({{"unlockedItems", nrbf::MakeStringIntDictionary(nrbf::StringIntEntries{{"Hat", 1}})},
                 {"golden", int32_t{1}}})},
        {"no member", Encode({})},
    };
    const Bytes valid = ValidRecord();
    // Cuts are taken at 0, 7, 14 and so on, always below the full length, so the valid record
    // itself is not among the broken cases.
    for (size_t length = 0; length < valid.size(); length += 7)
        cases.push_back({"cut", Bytes(valid.begin(), valid.begin() + static_cast<std::ptrdiff_t>(length))});

    for (const Case& broken : cases) {
        SCOPED_TRACE(std::string(broken.what) + " (" + std::to_string(broken.bytes.size()) + " bytes)");
        // The warning is counted per case, so lines from the case before have to go first.
        capture.Clear();
        WriteBytes(File(kRecord), broken.bytes);
        EXPECT_TRUE(Stored().unlockedItems.empty());
        EXPECT_EQ(capture.Count(engine::log::Level::Warning), 1);
        EXPECT_TRUE(capture.Contains(File(kRecord).string()));
        const fs::path copy = folder / (std::string(kRecord) + ".save.corrupt");
        ASSERT_TRUE(fs::exists(copy));
        EXPECT_EQ(ReadBytes(copy), broken.bytes);
        // Removing the copy keeps the next case from passing on this one's leftover.
        fs::remove(copy);
    }
}

TEST_F(UnlockRecord, IsReplayedFromTheJournalOfAChangeCutShort) {
    UnlockedItemsSaveData items;
    items.unlockedItems = {{"Hat", 1}};
    Core::MainProgressionSaveData main;
    main.mainProgression = 3;
    int renames = 0;
    engine::storage::SetBeforeRenameHook([&](const fs::path&, const fs::path&) {
        // The rename numbered 0 is the journal's and passes; number 1, the first record's, throws.
        // The change is then recorded in full but not yet applied to either file.
        if (renames++ == 1) throw std::runtime_error("killed");
    });
    EXPECT_THROW(Core::SavingManager::SaveDataTogether(items, main, ""), std::runtime_error);
    engine::storage::SetBeforeRenameHook({});
    ASSERT_TRUE(fs::exists(folder / SaveUtility::kJournalName));
    // Reading does not replay the journal: until the recovery below runs, the items still read as
    // empty.
    ASSERT_TRUE(Stored().unlockedItems.empty());

    SaveUtility::RecoverInterruptedSaves();

    EXPECT_EQ(Stored().VersionOf("Hat"), 1);
    EXPECT_EQ(UserDataController::ReadData<Core::MainProgressionSaveData>("").mainProgression, 3);
    // The log was not cleared in this test, so the count covers the interrupted save, the reads
    // and the replay together.
    EXPECT_EQ(capture.Count(engine::log::Level::Warning), 1) << "the replay says so, and nothing was refused";
}

TEST_F(UnlockRecord, GoesWithTheOtherSaveFilesWhenTheVersionChangesAndStaysOtherwise) {
    // The wipe must know the record, its .corrupt copy and a temporary file of any process as the
    // game's own, otherwise they would outlive a version change.
    for (const char* name : {"Core.UnlockedItemsSaveData.save", "Core.UnlockedItemsSaveData.save.corrupt",
                             "Core.UnlockedItemsSaveData.save.123.tmp"})
        EXPECT_TRUE(SaveUtility::IsGameFileName(name)) << name;

    Core::GameSettingsSaveData settings;
    settings.version = "1.0";
    UserDataController::SaveData(settings, "");
    UnlockedItemsSaveData items;
    items.unlockedItems = {{"Heart", 2}};
    UserDataController::SaveData(items, "");

    // The stored version matches, so the items must survive this call; only then does the wipe
    // below prove anything about the version.
    Core::MainUserDataSaver::DeleteSaveFilesIfOldVersion("1.0");
    EXPECT_EQ(Stored().VersionOf("Heart"), 2);

    Core::MainUserDataSaver::DeleteSaveFilesIfOldVersion("2.0");
    // After the wipe just the settings record remains, written anew for version 2.0.
    EXPECT_EQ(Names(folder), std::vector<std::string>{"Core.GameSettingsSaveData.save"});
    EXPECT_TRUE(Stored().unlockedItems.empty());
}

}  // namespace
