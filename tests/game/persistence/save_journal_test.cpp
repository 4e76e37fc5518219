// The journal of records saved together, read back at start: only a whole, valid change is
// replayed; anything else is moved aside with a warning and the records on storage stay.

#include <cstdio>
#include <stdexcept>
#include <string>

#include "game/persistence/save_data.h"
#include "game/persistence/save_utility.h"
#include "game/persistence/user_data_controller.h"
#include "tests/game/persistence/save_folder.h"

namespace {

using namespace persistence_testing;
using Core::CoreProgressionsSaveData;
using Core::MainProgressionSaveData;
using Core::SaveUtility;
using Core::UserDataController;

// An independent CRC-32, to craft journals whose checksums hold around a bad entry.
uint32_t Crc32(const Bytes& bytes) {
    // The register starts with all bits set and is inverted at the end, so an empty input gives 0.
    // Each byte is mixed into the low end and shifted out in eight steps, lowest bit first.
    uint32_t crc = 0xFFFFFFFFu;
    for (const uint8_t b : bytes) {
        crc ^= b;
        for (int k = 0; k < 8; ++k) crc = (crc & 1) ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
    }
    return ~crc;
}

// The result has eight lowercase digits with leading zeros, so 255 becomes "000000ff". The ninth
// char holds the terminating zero.
std::string Hex8(uint32_t value) {
    char text[9];
    std::snprintf(text, sizeof text, "%08x", value);
    return text;
}

// The left side is taken by value and extended, so a chain of pieces reads in the order in which
// they stand in the file.
Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class SaveJournal : public SaveFolderTest {
protected:
    fs::path Journal() const { return folder / SaveUtility::kJournalName; }

    // Both records at `value`, saved together.
    static void SaveBoth(int32_t value) {
        CoreProgressionsSaveData cores;
        cores.coreProgressions = {{"CoreA", value}};
        MainProgressionSaveData main;
        main.mainProgression = value;
        UserDataController::SaveDataTogether(cores, main, "");
    }

    // The journal this build writes for a change to `value`, cut before any record changed.
    Bytes JournalOf(int32_t value) {
        // The first rename puts the journal in place and passes; the second, of the first record,
        // throws. What is on disk then is a complete journal beside unchanged records.
        int renames = 0;
        engine::storage::SetBeforeRenameHook([&](const fs::path&, const fs::path&) {
            if (renames++ == 1) throw std::runtime_error("killed");
        });
        EXPECT_THROW(SaveBoth(value), std::runtime_error);
        engine::storage::SetBeforeRenameHook({});
        Bytes journal = ReadBytes(Journal());
        // With the journal taken away, the folder looks as if the change had never begun, and the
        // caller decides when to put the journal, or a damaged copy, back.
        fs::remove(Journal());
        return journal;
    }

    Bytes RecordBytes(const std::string& record) { return ReadBytes(File(record)); }

    static int32_t Main() { return UserDataController::ReadData<MainProgressionSaveData>("").mainProgression; }
    static int32_t Core() {
        // Unlike Main, which reads 0 from a missing file, this throws when the record has no
        // "CoreA".
        return UserDataController::ReadData<CoreProgressionsSaveData>("").coreProgressions.at("CoreA");
    }

    // Starts over `journal` with both records at 1: the start must go on, leave the records as
    // they are, move the journal aside and say so once.
    void ExpectRefused(const Bytes& journal, const std::string& what) {
        SCOPED_TRACE(what);
        // The first call saves both records at 1 and keeps their bytes. Later calls write those
        // bytes back directly, which keeps the loop over each bit of a journal free of repeated
        // saves.
        if (_cores.empty()) {
            SaveBoth(1);
            _cores = RecordBytes("Core.CoreProgressionsSaveData");
            _main = RecordBytes("Core.MainProgressionSaveData");
        }
        const Bytes& cores = _cores;
        const Bytes& main = _main;
        WriteBytes(File("Core.CoreProgressionsSaveData"), cores);
        WriteBytes(File("Core.MainProgressionSaveData"), main);
        WriteBytes(Journal(), journal);
        // Earlier lines go before the recovery, so the count below covers this one journal. They
        // are not cleared afterwards, and callers can still look for the wording.
        capture.Clear();

        EXPECT_NO_THROW(SaveUtility::RecoverInterruptedSaves());

        EXPECT_EQ(RecordBytes("Core.CoreProgressionsSaveData"), cores);
        EXPECT_EQ(RecordBytes("Core.MainProgressionSaveData"), main);
        EXPECT_FALSE(fs::exists(Journal()));
        EXPECT_EQ(ReadBytes(folder / (std::string(SaveUtility::kJournalName) + ".corrupt")), journal);
        EXPECT_EQ(capture.Count(engine::log::Level::Warning), 1);
        // The copy is removed so that the next call finds its own journal under this same name.
        fs::remove(folder / (std::string(SaveUtility::kJournalName) + ".corrupt"));
    }

private:
    Bytes _cores;
    Bytes _main;
};

TEST_F(SaveJournal, AWholeJournalIsReplayed) {
    SaveBoth(1);
    const Bytes journal = JournalOf(2);
    // This must hold before the replay: the records are still at 1, so the 2 seen below can only
    // come from the journal.
    ASSERT_EQ(Main(), 1);
    WriteBytes(Journal(), journal);

    SaveUtility::RecoverInterruptedSaves();

    EXPECT_EQ(Main(), 2);
    EXPECT_EQ(Core(), 2);
    EXPECT_EQ(Names(folder),
              (std::vector<std::string>{"Core.CoreProgressionsSaveData.save", "Core.MainProgressionSaveData.save"}));
}

TEST_F(SaveJournal, AnyFlippedBitOrCutLeavesTheRecordsAsTheyAre) {
    SaveBoth(1);
    const Bytes journal = JournalOf(2);
    // The position serves twice: as the byte whose eight bits are flipped one at a time, and as
    // the length of a cut. Cut lengths run from 0, an empty journal, to one byte short of the
    // whole.
    for (size_t at = 0; at < journal.size(); ++at) {
        for (int bit = 0; bit < 8; ++bit) {
            Bytes flipped = journal;
            // Exactly one bit changes: with bit 0, a byte 0x50 becomes 0x51.
            flipped[at] ^= static_cast<uint8_t>(1 << bit);
            ExpectRefused(flipped, "bit " + std::to_string(bit) + " of byte " + std::to_string(at));
        }
        ExpectRefused(Bytes(journal.begin(), journal.begin() + static_cast<std::ptrdiff_t>(at)),
                      "cut after " + std::to_string(at) + " bytes");
    }
}

// The entries carry a valid record and correct checksums, so the name is the only reason left to
// refuse them.
TEST_F(SaveJournal, AnEntryNamedOutsideTheRecordsIsMovedAsideAndItsNameShownEscaped) {
    SaveBoth(1);
    const Bytes record = RecordBytes("Core.MainProgressionSaveData");
    using namespace std::string_literals;
    // Each pair is the name in the journal and the text the log must show. An empty name appears
    // as two quotes and a zero byte as \x00. The s suffix keeps the part after the zero, which a
    // plain literal would lose. "thesis" is a plain file name but not a record's.
    const std::vector<std::pair<std::string, std::string>> names = {
        {"../Core.MainProgressionSaveData", "../Core.MainProgressionSaveData"},
        {"sub/Core.MainProgressionSaveData", "sub/Core.MainProgressionSaveData"},
        {"", "\"\""},
        {"Core.MainProgression\0SaveData"s, "Core.MainProgression\\x00SaveData"},
        {"thesis", "thesis"},
    };
    for (const auto& [name, shown] : names) {
        // An entry is the name, the record's length and a checksum over name and record, each on
        // its own line, followed by the raw record bytes. The "1" in the second line is the number
        // of entries.
        const Bytes head =
            Text("PHJ2\n1\n") +
            Text(name + "\n" + std::to_string(record.size()) + "\n" + Hex8(Crc32(Text(name) + record)) + "\n") + record;
        // A last checksum covers everything before it, so it has to be computed after the entry is
        // complete.
        ExpectRefused(head + Text(Hex8(Crc32(head)) + "\n"), shown);
        EXPECT_TRUE(capture.Contains(shown)) << capture.Texts().back();
    }
    // The first name, had it been followed, would have put a record one folder up.
    EXPECT_FALSE(fs::exists(folder.parent_path() / "Core.MainProgressionSaveData.save"));
}

// Older builds wrote journals without checksums: a bit flipped in a record's bytes that still
// decodes cannot be told from the change, so none is replayed, even a whole one.
TEST_F(SaveJournal, AnOldJournalIsMovedAsideUnreplayedEvenWhenWhole) {
    // The journals below carry records at 2 while ExpectRefused puts the stored ones at 1, so a
    // replay by mistake would show as a changed value.
    SaveBoth(2);
    const Bytes cores = RecordBytes("Core.CoreProgressionsSaveData");
    const Bytes main = RecordBytes("Core.MainProgressionSaveData");
    const auto entry = [](const std::string& name, const Bytes& bytes) {
        return Text(name + "\n" + std::to_string(bytes.size()) + "\n") + bytes;
    };
    const Bytes whole =
        Text("PHJ1\n") + entry("Core.CoreProgressionsSaveData", cores) + entry("Core.MainProgressionSaveData", main);
    ExpectRefused(whole, "a whole old journal");
    EXPECT_TRUE(capture.Contains("older build")) << capture.Texts().back();
    // The entry is built from the shortened bytes, so its stated length agrees with what follows,
    // and only the record inside is incomplete.
    ExpectRefused(Text("PHJ1\n") + entry("Core.CoreProgressionsSaveData", cores) +
                      entry("Core.MainProgressionSaveData", Bytes(main.begin(), main.end() - 1)),
                  "a record cut short");
    ExpectRefused(Text("PHJ1\n"), "no entry");
    EXPECT_EQ(Main(), 1) << "the records on disk stay";
}

}  // namespace
