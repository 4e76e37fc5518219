// The four save records of the game, as its persistence layer will map them: written, read back,
// and read from the runtime's own layout.

#include <gtest/gtest.h>

#include <limits>

#include "engine/nrbf/dictionary.h"
#include "engine/nrbf/reader.h"
#include "engine/nrbf/writer.h"
#include "tests/engine/nrbf/stream_bytes.h"

using namespace engine::nrbf;
using namespace nrbf_test;

namespace {

// RoundTrip checks for exactly one member and for kGameLibrary, so records passed to it need the
// shape built here.
ClassObject Record(std::string name, Member member) {
    return ClassObject{std::move(name), std::string(kGameLibrary), {std::move(member)}};
}

// Uses EXPECT because gtest's ASSERT macros need a void function; after a mismatch the record is
// still returned and the caller's own checks run.
ClassObject RoundTrip(const ClassObject& record) {
    ClassObject back = Read(Write(record));
    EXPECT_EQ(back.className, record.className);
    EXPECT_EQ(back.libraryName, kGameLibrary);
    EXPECT_EQ(back.members.size(), 1u);
    return back;
}

// Gives nullopt when the member is missing or holds no object, so a comparison with the expected
// entries fails instead of dereferencing null. An empty dictionary is a different result: an
// engaged optional holding an empty list.
std::optional<StringIntEntries> Progressions(const ClassObject& record) {
    const Member* m = record.Find("coreProgressions");
    if (!m || !m->value.Object()) return std::nullopt;
    return ReadStringIntDictionary(*m->value.Object());
}

}  // namespace

TEST(NrbfSaveRecords, IntRecordsRoundTrip) {
    for (const char* name : {"Core.CoinSaveData", "Core.MainProgressionSaveData"}) {
        const char* field = std::string_view(name) == "Core.CoinSaveData" ? "coinAmount" : "mainProgression";
        for (int32_t v : {0, 250, -1, std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min()}) {
            ClassObject back = RoundTrip(Record(name, {field, v}));
            // The ASSERTs end the test before the dereference below if the member is missing or
            // came back as another type.
            ASSERT_NE(back.Find(field), nullptr);
            ASSERT_NE(back.Find(field)->value.As<int32_t>(), nullptr);
            EXPECT_EQ(*back.Find(field)->value.As<int32_t>(), v) << name;
        }
    }
}

TEST(NrbfSaveRecords, SettingsVersionRoundTripsWithTextAndNull) {
    ClassObject withText = RoundTrip(Record("Core.GameSettingsSaveData", {"version", "0.3.1-é"}));
    ASSERT_NE(withText.Find("version")->value.As<std::string>(), nullptr);
    EXPECT_EQ(*withText.Find("version")->value.As<std::string>(), "0.3.1-é");

    // A null value has no type of its own, so the declared type is given separately and must
    // survive the trip as well.
    ClassObject absent = RoundTrip(Record("Core.GameSettingsSaveData", {"version", Value(), TypeSpec::String()}));
    EXPECT_TRUE(absent.Find("version")->value.IsNull());
    EXPECT_EQ(absent.Find("version")->type, TypeSpec::String());
}

TEST(NrbfSaveRecords, ProgressionsRoundTripEmptyAndFull) {
    StringIntEntries many;
    for (int i = 0; i < 40; ++i) many.emplace_back("Core_" + std::to_string(i), i * 3);
    for (const StringIntEntries& entries : {StringIntEntries{}, StringIntEntries{{"coreA", 2}}, many}) {
        ClassObject back =
            RoundTrip(Record("Core.CoreProgressionsSaveData", {"coreProgressions", MakeStringIntDictionary(entries)}));
        EXPECT_EQ(Progressions(back), entries) << entries.size() << " entries";
    }
}

TEST(NrbfSaveRecords, ReadsTheRuntimesLayoutOfProgressions) {
    // These bytes are written by hand and not by Write, so an error that Write and Read share
    // would show up here.
    ClassObject record = Read(RuntimeProgressionsStream());
    EXPECT_EQ(record.className, "Core.CoreProgressionsSaveData");
    EXPECT_EQ(Progressions(record), (StringIntEntries{{"coreA", 2}, {"coreB", 5}}));
}
