// Save files that exist but cannot be decoded: each reads as a new record, with a warning that
// names the file, and is kept aside as "<file>.corrupt" with its bytes unchanged.

#include <sys/stat.h>

#include <cstring>
#include <functional>
#include <system_error>

#include "engine/nrbf/dictionary.h"
#include "engine/nrbf/writer.h"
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

// The library defaults to the game's own, so a case passes one just when the library itself is
// what is wrong.
nrbf::ClassObject Record(std::string className, std::vector<nrbf::Member> members,
                         std::string library = std::string(Core::kSaveLibraryName)) {
    return nrbf::ClassObject{std::move(className), std::move(library), std::move(members)};
}

Bytes Encode(const nrbf::ClassObject& record) { return nrbf::Write(record); }

// The valid records hold values that differ from those of a new record, 250 coins against 0 for
// example, so a file that was read can be told from one that was refused. The integer types are
// spelled out because the stored type counts as well as the value.
Bytes ValidCoins() { return Encode(Record("Core.CoinSaveData", {{"coinAmount", int32_t{250}}})); }
Bytes ValidMain() { return Encode(Record("Core.MainProgressionSaveData", {{"mainProgression", int32_t{3}}})); }
Bytes ValidSettings() { return Encode(Record("Core.GameSettingsSaveData", {{"version", "1.0"}})); }
Bytes ValidProgressions() {
    return Encode(Record(
        "Core.CoreProgressionsSaveData",
        {{"coreProgressions", nrbf::MakeStringIntDictionary(nrbf::StringIntEntries{{"CoreA", 2}, {"CoreB", 5}})}}));
}

// Replaces the first occurrence of `from` in `bytes`.
Bytes Replace(Bytes bytes, const Bytes& from, const Bytes& to) {
    // The pattern and its replacement may differ in length, as when a length of one byte becomes
    // one of five.
    auto at = std::search(bytes.begin(), bytes.end(), from.begin(), from.end());
    EXPECT_NE(at, bytes.end()) << "pattern not found";
    // EXPECT_NE records the failure but does not stop, so this return keeps the erase below from
    // running past the end.
    if (at == bytes.end()) return bytes;
    // Taken before the erase, which invalidates `at`; the insertion point is then rebuilt from the
    // offset.
    const auto offset = at - bytes.begin();
    bytes.erase(at, at + static_cast<std::ptrdiff_t>(from.size()));
    bytes.insert(bytes.begin() + offset, to.begin(), to.end());
    return bytes;
}

// Takes `a` by value, so the caller's bytes stay as they were.
Bytes Cat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Every occurrence of `from` in `bytes`, each replaced by `to` of the same length.
Bytes ReplaceAll(Bytes bytes, const Bytes& from, const Bytes& to) {
    // Equal lengths let the copy overwrite in place: no iterator is invalidated and the length
    // prefixes in the file stay right. std::copy returns the position after the replacement, where
    // the next search starts.
    for (auto at = std::search(bytes.begin(), bytes.end(), from.begin(), from.end()); at != bytes.end();
         at = std::search(at, bytes.end(), from.begin(), from.end()))
        at = std::copy(to.begin(), to.end(), at);
    return bytes;
}

// The progressions with their member declared as `declared`, the value as this build writes it.
Bytes ProgressionsDeclaredAs(const nrbf::TypeSpec& declared) {
    nrbf::Member member{"coreProgressions", nrbf::MakeStringIntDictionary(nrbf::StringIntEntries{{"CoreA", 2}})};
    // Changes the declaration alone. The value keeps its own class name, so the file declares one
    // type and holds another unless the two spellings agree.
    member.type = declared;
    return Encode(Record("Core.CoreProgressionsSaveData", {std::move(member)}));
}

// The dictionary's class name as another runtime version or a careless writer spells it.
nrbf::TypeSpec DictionaryNamed(std::string_view from, std::string_view to) {
    // Replaces each occurrence in the name and resumes after the inserted text, so a replacement
    // that contains `from` cannot loop for ever. If `from` does not occur, the name comes back
    // unchanged and no failure is reported.
    std::string name(nrbf::kStringIntDictionaryClass);
    for (size_t at = name.find(from); at != std::string::npos; at = name.find(from, at + to.size()))
        name.replace(at, from.size(), to);
    return nrbf::TypeSpec::SystemClass(name);
}

// A dictionary whose two keys are the same text, which the runtime refuses to read.
Bytes RepeatedKeyProgressions() {
    // The dictionary is built with two different keys and one is overwritten in the encoded bytes.
    // "CoreA" and "CoreB" are both five characters long, so the length prefix still fits.
    nrbf::ClassObject dictionary = nrbf::MakeStringIntDictionary(nrbf::StringIntEntries{{"CoreA", 2}, {"CoreB", 5}});
    Bytes bytes = Encode(Record("Core.CoreProgressionsSaveData", {{"coreProgressions", std::move(dictionary)}}));
    return Replace(bytes, Text("CoreB"), Text("CoreA"));
}

// One row of the table of broken files. The content is a function, so it is made when the case
// runs and not when the table is built.
struct BrokenCase {
    const char* what;
    const char* record;  // the file it is written to
    std::function<Bytes()> bytes;
};

// The table is built on the first call and shared afterwards; callers get a reference to the
// static vector.
const std::vector<BrokenCase>& Cases() {
    static const std::vector<BrokenCase> cases = {
        {"empty coins", "Core.CoinSaveData", [] { return Bytes{}; }},
        {"empty progressions", "Core.CoreProgressionsSaveData", [] { return Bytes{}; }},
        {"empty main", "Core.MainProgressionSaveData", [] { return Bytes{}; }},
        {"empty settings", "Core.GameSettingsSaveData", [] { return Bytes{}; }},
        {"garbage", "Core.CoinSaveData", [] { return Text("this is not a save file at all\n"); }},
        {"one zero byte", "Core.MainProgressionSaveData", [] { return Bytes{0}; }},
        {"a valid record followed by junk", "Core.CoinSaveData", [] { return Cat(ValidCoins(), Text("junk")); }},
        {"another record's class", "Core.CoinSaveData", ValidMain},
        {"the right class of another library", "Core.CoinSaveData",
         [] {
             return Encode(Record("Core.CoinSaveData", {{"coinAmount", int32_t{1}}}, "Other, Version=1.0.0.0"));
         }},
        {"coins as text", "Core.CoinSaveData",
         [] {
             return Encode(Record("Core.CoinSaveData", {{"coinAmount", "250"}}));
         }},
        {"coins as a 64-bit integer", "Core.CoinSaveData",
         [] {
             // 250 would fit in 32 bits, but the member is judged by its stored type, so the
             // record is refused without a conversion.
             return Encode(Record("Core.CoinSaveData", {{"coinAmount", int64_t{250}}}));
         }},
        {"main progression as a float", "Core.MainProgressionSaveData",
         [] {
             return Encode(Record("Core.MainProgressionSaveData", {{"mainProgression", 1.5f}}));
         }},
        {"version as an integer", "Core.GameSettingsSaveData",
         [] {
             return Encode(Record("Core.GameSettingsSaveData", {{"version", int32_t{1}}}));
         }},
        {"progressions as an integer", "Core.CoreProgressionsSaveData",
         [] {
             return Encode(Record("Core.CoreProgressionsSaveData", {{"coreProgressions", int32_t{2}}}));
         }},
        {"progressions with a repeated key", "Core.CoreProgressionsSaveData", RepeatedKeyProgressions},
        // The member's declared type is the dictionary's class as its value spells it, exactly.
        {"progressions declared under another library version", "Core.CoreProgressionsSaveData",
         [] { return ProgressionsDeclaredAs(DictionaryNamed("Version=4.0.0.0", "Version=4.0.0.1")); }},
        {"progressions declared under another public key token", "Core.CoreProgressionsSaveData",
         [] { return ProgressionsDeclaredAs(DictionaryNamed("b77a5c561934e089", "b7b8645194186917")); }},
        {"progressions declared with int64 values", "Core.CoreProgressionsSaveData",
         [] { return ProgressionsDeclaredAs(DictionaryNamed("System.Int32", "System.Int64")); }},
        {"progressions declared in the older spelling beside a value in the newer", "Core.CoreProgressionsSaveData",
         [] { return ProgressionsDeclaredAs(DictionaryNamed("Version=4.0.0.0", "Version=2.0.0.0")); }},
        {"progressions declared as a class of the game's library", "Core.CoreProgressionsSaveData",
         [] {
             // The name is spelled exactly as the right one; the difference is that it is declared
             // as a class of a named library instead of a system class.
             return ProgressionsDeclaredAs(nrbf::TypeSpec::Class(std::string(nrbf::kStringIntDictionaryClass),
                                                                 std::string(Core::kSaveLibraryName)));
         }},
        {"progressions declared as any object", "Core.CoreProgressionsSaveData",
         [] { return ProgressionsDeclaredAs(nrbf::TypeSpec::Object()); }},
        {"a missing member", "Core.CoinSaveData", [] { return Encode(Record("Core.CoinSaveData", {})); }},
        {"an unknown member beside the known one", "Core.CoinSaveData",
         [] {
             // coinAmount is well formed here, yet the expected result is 0 and not 5: one unknown
             // member makes the whole record unreadable, and nothing is salvaged from it.
             return Encode(Record("Core.CoinSaveData", {{"coinAmount", int32_t{5}}, {"bonus", int32_t{1}}}));
         }},
        {"a huge text length", "Core.GameSettingsSaveData",
         [] {
             // Text is stored after its length, written in groups of 7 bits, lowest first, with
             // the high bit set on each byte but the last. The single byte 3 precedes "1.0"; FF FF
             // FF FF 07 decodes to 2147483647, far more than the file holds.
             return Replace(ValidSettings(), Cat({3}, Text("1.0")), Cat({0xFF, 0xFF, 0xFF, 0xFF, 0x07}, Text("1.0")));
         }},
        {"a huge class name length", "Core.CoinSaveData",
         [] {
             // 17 is the length of "Core.CoinSaveData". The five bytes put in its place decode to
             // 2147483646 by the same 7-bit scheme.
             return Replace(ValidCoins(), Cat({17}, Text("Core.CoinSaveData")),
                            Cat({0xFE, 0xFF, 0xFF, 0xFF, 0x07}, Text("Core.CoinSaveData")));
         }},
        {"a huge member count", "Core.CoinSaveData",
         [] {
             // The member count follows the class name as a 32-bit little-endian integer, so 1, 0,
             // 0, 0 means one member and FF FF FF 7F means 2147483647. Including the name in the
             // pattern pins the match to that count and not to some other 1 in the file.
             return Replace(ValidCoins(), Cat(Text("Core.CoinSaveData"), {1, 0, 0, 0}),
                            Cat(Text("Core.CoinSaveData"), {0xFF, 0xFF, 0xFF, 0x7F}));
         }},
    };
    return cases;
}

// Fixture for files that must be refused. The check lives in one helper, so the table of cases and
// the cut files are held to the same rules.
class BrokenSaveFiles : public SaveFolderTest {
protected:
    // Writes `bytes` as the file of `record`, reads that record through the controller, and
    // checks that it read as new, said so once and kept the bytes aside.
    void ExpectReadAsNew(const std::string& record, const Bytes& bytes, const std::string& what) {
        SCOPED_TRACE(what);
        // Drops the lines of earlier cases, since the counts below are meant for this read alone.
        capture.Clear();
        const fs::path file = File(record);
        WriteBytes(file, bytes);
        // The record's name picks the type to read. Any name not listed falls through to the
        // progressions, so a new kind of record needs its own branch here.
        if (record == "Core.CoinSaveData")
            EXPECT_EQ(UserDataController::ReadData<CoinSaveData>("").coinAmount, 0);
        else if (record == "Core.MainProgressionSaveData")
            EXPECT_EQ(UserDataController::ReadData<MainProgressionSaveData>("").mainProgression, 0);
        else if (record == "Core.GameSettingsSaveData")
            EXPECT_EQ(UserDataController::ReadData<GameSettingsSaveData>("").version, std::nullopt);
        else
            EXPECT_TRUE(UserDataController::ReadData<CoreProgressionsSaveData>("").coreProgressions.empty());

        // Asserted because Lines()[0] is read below. A failed assertion leaves just this helper,
        // so the caller goes on with its next case.
        ASSERT_EQ(capture.Count(engine::log::Level::Warning), 1);
        // Together with the count above, this rules out extra lines of any other level.
        EXPECT_EQ(capture.Lines().size(), 1u);
        EXPECT_NE(capture.Lines()[0].text.find(file.string()), std::string::npos) << capture.Lines()[0].text;
        EXPECT_FALSE(fs::exists(file));
        fs::path copy = file;
        // Appends to the file name itself, giving "Core.CoinSaveData.save.corrupt"; the / operator
        // would have made a path inside the file.
        copy += ".corrupt";
        ASSERT_TRUE(fs::exists(copy));
        EXPECT_EQ(ReadBytes(copy), bytes) << "the kept copy must be the file as it was";
        // Frees the name for the next case. With the copy still there, the next broken file of the
        // same record would be kept as ".corrupt.2" and the check above would look at the wrong
        // bytes.
        fs::remove(copy);
    }
};

TEST_F(BrokenSaveFiles, EachBrokenFileReadsAsNewWithAWarningAndACorruptCopy) {
    for (const BrokenCase& broken : Cases()) ExpectReadAsNew(broken.record, broken.bytes(), broken.what);
}

TEST_F(BrokenSaveFiles, AFileCutAtAnyByteOfAnyRecordReadsAsNew) {
    const std::vector<std::pair<std::string, Bytes>> records = {{"Core.CoinSaveData", ValidCoins()},
                                                                {"Core.MainProgressionSaveData", ValidMain()},
                                                                {"Core.GameSettingsSaveData", ValidSettings()},
                                                                {"Core.CoreProgressionsSaveData", ValidProgressions()}};
    // The lengths run from 0, an empty file, to one byte short of the whole, so the complete
    // record is left out. Each prefix must be refused, including one that ends exactly between two
    // parts of the format.
    for (const auto& [record, bytes] : records)
        for (size_t length = 0; length < bytes.size(); ++length)
            ExpectReadAsNew(
                record, Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length)),
                record + " cut to " + std::to_string(length) + " of " + std::to_string(bytes.size()) + " bytes");
}

TEST_F(BrokenSaveFiles, TheUncutFilesOfThatTableAreRead) {
    // The counterpart of the cut files: whole records made by the same functions are read, so the
    // refusals there come from the cut and not from the way the bytes are built.
    WriteBytes(File("Core.CoinSaveData"), ValidCoins());
    WriteBytes(File("Core.CoreProgressionsSaveData"), ValidProgressions());
    EXPECT_EQ(UserDataController::ReadData<CoinSaveData>("").coinAmount, 250);
    EXPECT_EQ(UserDataController::ReadData<CoreProgressionsSaveData>("").coreProgressions.at("CoreB"), 5);
    // An older runtime's spelling of every system type, the member's declared type with them.
    WriteBytes(File("Core.CoreProgressionsSaveData"),
               ReplaceAll(ValidProgressions(), Text("Version=4.0.0.0"), Text("Version=2.0.0.0")));
    EXPECT_EQ(UserDataController::ReadData<CoreProgressionsSaveData>("").coreProgressions.at("CoreB"), 5);
    // Covers all three reads above: a file that can be read logs nothing.
    EXPECT_EQ(capture.Lines().size(), 0u);
}

TEST_F(BrokenSaveFiles, ASecondBrokenFileDoesNotReplaceTheFirstCopy) {
    WriteBytes(File("Core.CoinSaveData"), Text("first"));
    // The result is ignored; the read is made for its side effect of moving the broken file aside,
    // which frees the name for the second one.
    UserDataController::ReadData<CoinSaveData>("");
    WriteBytes(File("Core.CoinSaveData"), Text("second"));
    UserDataController::ReadData<CoinSaveData>("");
    // Compares the whole folder, so it also shows that neither broken file is left under its
    // original name.
    EXPECT_EQ(Names(folder),
              (std::vector<std::string>{"Core.CoinSaveData.save.corrupt", "Core.CoinSaveData.save.corrupt.2"}));
    EXPECT_EQ(ReadBytes(folder / "Core.CoinSaveData.save.corrupt"), Text("first"));
    EXPECT_EQ(ReadBytes(folder / "Core.CoinSaveData.save.corrupt.2"), Text("second"));
}

TEST_F(BrokenSaveFiles, AFileLargerThanAnyRecordIsKeptAsideUnread) {
    {
        // The inner scope closes the stream, so the file has its full size on storage before it is
        // read.
        std::ofstream big(File("Core.CoinSaveData"), std::ios::binary);
        // Seeking to the limit and writing one byte gives a file of kMaxFileBytes + 1 bytes, the
        // smallest size over the limit, without writing the bytes between.
        big.seekp(static_cast<std::streamoff>(Core::SaveUtility::kMaxFileBytes));
        big.put('x');
    }
    EXPECT_EQ(UserDataController::ReadData<CoinSaveData>("").coinAmount, 0);
    EXPECT_EQ(capture.Count(engine::log::Level::Warning), 1);
    EXPECT_TRUE(fs::exists(folder / "Core.CoinSaveData.save.corrupt"));
}

TEST_F(BrokenSaveFiles, AFolderOrAPipeInPlaceOfTheFileIsMovedAsideAndTheRecordReadsAsNew) {
    fs::create_directory(File("Core.CoinSaveData"));
    // Nothing in the test opens the other end, so a read that opened the pipe would hang the test
    // instead of failing it.
    ASSERT_EQ(::mkfifo(File("Core.MainProgressionSaveData").c_str(), 0644), 0);
    // A pipe is never opened: the read would wait for a writer for ever.
    EXPECT_EQ(UserDataController::ReadData<CoinSaveData>("").coinAmount, 0);
    EXPECT_EQ(UserDataController::ReadData<Core::MainProgressionSaveData>("").mainProgression, 0);
    EXPECT_EQ(capture.Count(engine::log::Level::Warning), 2);
    // The entries are still a folder and a pipe under the new name: they were moved as they are,
    // not copied as content.
    EXPECT_TRUE(fs::is_directory(folder / "Core.CoinSaveData.save.corrupt"));
    EXPECT_TRUE(fs::is_fifo(folder / "Core.MainProgressionSaveData.save.corrupt"));

    // With the folder out of the way the record's path is free again, so an ordinary save and read
    // must work.
    CoinSaveData coins;
    coins.coinAmount = 8;
    UserDataController::SaveData(coins, "");
    EXPECT_EQ(UserDataController::ReadData<CoinSaveData>("").coinAmount, 8);
}

}  // namespace
