/*
 * Builds small object graphs, passes them to Write and compares the result byte for byte with a
 * stream put together by hand. GameRecord makes the root, and the expected side starts from the
 * header and the library record, so the root has id 1, the library id 2 and the next object or
 * string id 3. Where only one value matters, OneMemberPrefix supplies the bytes up to the member's
 * type and a table of cases supplies the rest. The tests share no mutable state, so their order is
 * free. The last two check for an exception instead of bytes.
 */
#include "engine/nrbf/writer.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <stdexcept>

#include "engine/nrbf/dictionary.h"
#include "tests/engine/nrbf/stream_bytes.h"

using namespace engine::nrbf;
using namespace nrbf_test;

namespace {

// Puts the class in the game library, which is why the expected streams carry a library record and
// refer to id 2 after the member types.
ClassObject GameRecord(std::string name, std::vector<Member> members) {
    return ClassObject{std::move(name), std::string(kGameLibrary), std::move(members)};
}

// The stream of a game class with one member: everything before the member's type byte is fixed.
Bytes OneMemberPrefix(std::string_view className, std::string_view member) {
    // Stops right before the type byte, so a caller must add the type, the library id, the value
    // and the closing 0B, in that order. Both names go through Short and must stay below 128
    // bytes.
    return Cat({Header(), GameLibrary(), Hex("05 01000000"), Short(className), Hex("01000000"), Short(member)});
}

}  // namespace

// Spells the whole stream out without the prefix helpers, so a mistake in Header or GameLibrary
// shows up here. Integers are little-endian: 250 is 0xFA, hence FA 00 00 00.
TEST(NrbfWriter, ClassWithOneInt32Member) {
    Bytes bytes = Write(GameRecord("Core.CoinSaveData", {{"coinAmount", int32_t{250}}}));
    EXPECT_EQ(bytes, Cat({Hex("00 01000000 FFFFFFFF 01000000 00000000"), Hex("0C 02000000"), Short(kGameLibrary),
                          Hex("05 01000000"), Short("Core.CoinSaveData"), Hex("01000000"), Short("coinAmount"),
                          Hex("00 08"),     // Primitive, Int32
                          Hex("02000000"),  // library id
                          Hex("FA000000"),  // 250
                          Hex("0B")}));
}

// The text sits where the member's value goes, not behind a 09 reference as arrays and classes do.
// It still takes an id of its own, here 3.
TEST(NrbfWriter, StringMemberIsAnInlineStringRecord) {
    Bytes bytes = Write(GameRecord("Core.GameSettingsSaveData", {{"version", "1.0"}}));
    EXPECT_EQ(bytes, Cat({OneMemberPrefix("Core.GameSettingsSaveData", "version"),
                          Hex("01"),        // String, no additional information
                          Hex("02000000"),  // library id
                          Hex("06 03000000"), Short("1.0"), Hex("0B")}));
}

// A null value has no type to derive, so the member states one. The type byte stays 01 as for a
// real string, and the value shrinks to the single null record 0A, which takes no id.
TEST(NrbfWriter, NullStringMemberKeepsItsDeclaredType) {
    Bytes bytes = Write(GameRecord("Core.GameSettingsSaveData", {{"version", Value(), TypeSpec::String()}}));
    EXPECT_EQ(bytes, Cat({OneMemberPrefix("Core.GameSettingsSaveData", "version"), Hex("01 02000000 0A 0B")}));
}

// The runtime's form of Dictionary<string,int> with two entries added to a new dictionary.
TEST(NrbfWriter, StringIntDictionaryAsTheRuntimeWritesIt) {
    // The ids in the expected stream come from one running count: dictionary 3, comparer 4, pairs
    // array 5, then 6 to 9 for the two pairs and their keys. Structs take the negated number, so
    // the pairs are -6 (FA FF FF FF) and -8, while the key strings are 7 and 9.
    ClassObject record = GameRecord("Core.CoreProgressionsSaveData", {});
    StringIntEntries entries{{"coreA", 2}, {"coreB", 5}};
    record.members.push_back({"coreProgressions", MakeStringIntDictionary(entries)});

    Bytes expected = RuntimeProgressionsStream();
    EXPECT_EQ(Write(record), expected);
}

// With no entries the pairs member is left out altogether instead of being written as null, so the
// member count is 3. Version and HashSize are both 0, yet the comparer is still written and
// referenced as id 4.
TEST(NrbfWriter, EmptyDictionaryHasNoPairsMember) {
    ClassObject record = GameRecord("Core.CoreProgressionsSaveData", {});
    record.members.push_back({"coreProgressions", MakeStringIntDictionary({})});
    Bytes dictionaryName = Cat({Hex("E1 01"), Raw(kStringIntDictionaryClass)});
    Bytes comparerName = Cat({Hex("92 01"), Raw(kStringComparerClass)});
    Bytes expected = Cat({
        Header(),
        GameLibrary(),
        Hex("05 01000000"),
        Short("Core.CoreProgressionsSaveData"),
        Hex("01000000"),
        Short("coreProgressions"),
        Hex("03"),
        dictionaryName,
        Hex("02000000"),
        Hex("09 03000000"),
        Hex("04 03000000"),
        dictionaryName,
        Hex("03000000"),
        Short("Version"),
        Short("Comparer"),
        Short("HashSize"),
        Hex("00 03 00"),
        Hex("08"),
        comparerName,
        Hex("08"),
        Hex("00000000 09 04000000 00000000"),
        Hex("04 04000000"),
        comparerName,
        Hex("00000000"),
        Hex("0B"),
    });
    EXPECT_EQ(Write(record), expected);
}

// The bytes of each primitive as a member value, checked against the format's definitions.
TEST(NrbfWriter, PrimitiveMemberEncodings) {
    // The value's C++ type alone picks the primitive type, as no TypeSpec is given: 1.5 is written
    // as a double and 1.5f as a float.
    struct Case {
        Value value;
        const char* typeInfo;  // binary type, primitive type
        const char* bytes;
    };
    // Two kinds vary in width: a Char is its UTF-8 bytes, one to three here, and a Decimal is
    // length-prefixed text, so "-1.5" gives 04 and four characters. The others are fixed-width and
    // little-endian: 10,000,000 is 0x989680, written 80 96 98 and five zero bytes.
    const Case cases[] = {
        {true, "00 01", "01"},
        {uint8_t{0xAB}, "00 02", "AB"},
        {Char{u'A'}, "00 03", "41"},
        {Char{u'\u00E9'}, "00 03", "C3 A9"},
        {Char{u'\u20AC'}, "00 03", "E2 82 AC"},
        {Decimal{"-1.5"}, "00 05", "04 2D 31 2E 35"},
        {1.5, "00 06", "00 00 00 00 00 00 F8 3F"},
        {int16_t{-2}, "00 07", "FE FF"},
        {int32_t{-2}, "00 08", "FE FF FF FF"},
        {int64_t{0x0102030405060708}, "00 09", "08 07 06 05 04 03 02 01"},
        {int8_t{-1}, "00 0A", "FF"},
        {1.5f, "00 0B", "00 00 C0 3F"},
        {TimeSpan{10'000'000}, "00 0C", "80 96 98 00 00 00 00 00"},
        {DateTime{int64_t{1} << 62}, "00 0D", "00 00 00 00 00 00 00 40"},
        {uint16_t{0xFFFF}, "00 0E", "FF FF"},
        {uint32_t{0x80000000}, "00 0F", "00 00 00 80"},
        {uint64_t{1}, "00 10", "01 00 00 00 00 00 00 00"},
    };
    for (const Case& c : cases) {
        // The library id belongs to the class record, so it stands between the type information
        // and the value.
        Bytes expected = Cat({OneMemberPrefix("T", "m"), Hex(c.typeInfo), Hex("02000000"), Hex(c.bytes), Hex("0B")});
        EXPECT_EQ(Write(GameRecord("T", {{"m", c.value}})), expected) << "type " << c.typeInfo;
    }
}

TEST(NrbfWriter, TextLengthsUseSevenBitGroups) {
    struct Case {
        std::size_t length;
        const char* prefix;
    };
    // The lengths sit on both sides of the step from one byte to two. Low bits go first, seven to
    // a byte, with the top bit set while more follow: 300 is 2 * 128 + 44, so 44 + 128 = AC, then
    // 02. Length 0 is still a string record, not a null.
    const Case cases[] = {{0, "00"}, {127, "7F"}, {128, "80 01"}, {300, "AC 02"}, {16384, "80 80 01"}};
    for (const Case& c : cases) {
        std::string text(c.length, 'x');
        Bytes bytes = Write(GameRecord("T", {{"m", text}}));
        Bytes expected =
            Cat({OneMemberPrefix("T", "m"), Hex("01 02000000 06 03000000"), Hex(c.prefix), Raw(text), Hex("0B")});
        EXPECT_EQ(bytes, expected) << "length " << c.length;
    }
}

// Object arrays: boxed primitives, inline strings, and runs of nulls in the three null records.
TEST(NrbfWriter, ObjectArrayElementsAndNullRuns) {
    // The nulls are placed as runs of 1, 3 and 300 so that one array meets the three null records.
    // The length counts elements, not records: 1 + 1 + 3 + 1 + 300 = 306, or 0x132. Nulls and
    // boxed values take no id, so "x" gets 4, right after the array's 3.
    ArrayObject array{TypeSpec::Object(), {}};
    array.elements.push_back(Value());
    array.elements.push_back(int32_t{1});
    array.elements.insert(array.elements.end(), 3, Value());
    array.elements.push_back("x");
    array.elements.insert(array.elements.end(), 300, Value());

    Bytes bytes = Write(GameRecord("T", {{"m", array}}));
    Bytes expected = Cat({OneMemberPrefix("T", "m"), Hex("05 02000000 09 03000000"),
                          Hex("10 03000000 32010000"),  // ArraySingleObject, 306 elements
                          Hex("0A"),                    // one null
                          Hex("08 08 01000000"),        // boxed int32 1
                          Hex("0D 03"),                 // three nulls
                          Hex("06 04000000"), Short("x"),
                          Hex("0E 2C010000"),  // 300 nulls
                          Hex("0B")});
    EXPECT_EQ(bytes, expected);
}

TEST(NrbfWriter, NullRunRecordChangesAtTheByteLimit) {
    struct Case {
        std::size_t run;
        const char* record;
    };
    // One byte can count up to 255 nulls. At 256 the record changes to 0E with a four-byte count,
    // 00 01 00 00.
    const Case cases[] = {{1, "0A"}, {2, "0D 02"}, {255, "0D FF"}, {256, "0E 00010000"}};
    for (const Case& c : cases) {
        // The vector is made with a size only, so its elements are default Values, which are
        // written as nulls.
        ArrayObject texts{TypeSpec::String(), std::vector<Value>(c.run)};
        Bytes bytes = Write(GameRecord("T", {{"m", texts}}));
        // Two low bytes are enough because no run here is above 256.
        uint8_t length[4] = {static_cast<uint8_t>(c.run), static_cast<uint8_t>(c.run >> 8), 0, 0};
        Bytes expected = Cat({OneMemberPrefix("T", "m"), Hex("06 02000000 09 03000000 11 03000000"),
                              Bytes(length, length + 4), Hex(c.record), Hex("0B")});
        EXPECT_EQ(bytes, expected) << c.run << " nulls";
    }
}

// Both references come before either array, so the arrays hold ids 3 and 4 and the string inside
// the second one gets 5. Int32 elements are bare four-byte values, while string elements are
// records, which is what lets a null stand among them.
TEST(NrbfWriter, PrimitiveAndStringArrays) {
    ArrayObject numbers{TypeSpec::Primitive(PrimitiveType::Int32), {int32_t{1}, int32_t{-1}}};
    ArrayObject texts{TypeSpec::String(), {"a", Value()}};
    Bytes bytes = Write(GameRecord("T", {{"n", numbers}, {"s", texts}}));
    Bytes expected = Cat({Header(), GameLibrary(), Hex("05 01000000"), Short("T"), Hex("02000000"), Short("n"),
                          Short("s"), Hex("07 06 08"), Hex("02000000"),  // PrimitiveArray of Int32, StringArray
                          Hex("09 03000000 09 04000000"), Hex("0F 03000000 02000000 08 01000000 FFFFFFFF"),
                          Hex("11 04000000 02000000 06 05000000"), Short("a"), Hex("0A"), Hex("0B")});
    EXPECT_EQ(bytes, expected);
}

// The same pointer in two members must give the same id, 3, and one Leaf record. The library is
// also written once, though both classes name it.
TEST(NrbfWriter, SharedObjectIsWrittenOnceAndReferenced) {
    auto shared = std::make_shared<ClassObject>(GameRecord("Leaf", {{"v", int32_t{7}}}));
    Bytes bytes = Write(GameRecord("T", {{"a", shared}, {"b", shared}}));
    Bytes expected = Cat({Header(),
                          GameLibrary(),
                          Hex("05 01000000"),
                          Short("T"),
                          Hex("02000000"),
                          Short("a"),
                          Short("b"),
                          Hex("04 04"),
                          Short("Leaf"),
                          Hex("02000000"),
                          Short("Leaf"),
                          Hex("02000000"),
                          Hex("02000000"),
                          Hex("09 03000000 09 03000000"),
                          Hex("05 03000000"),
                          Short("Leaf"),
                          Hex("01000000"),
                          Short("v"),
                          Hex("00 08 02000000"),
                          Hex("07000000"),
                          Hex("0B")});
    EXPECT_EQ(bytes, expected);
}

// Record 03 has no type information, so the library id follows the member name directly. A reader
// could not tell the value's type otherwise, so it is boxed as 08 with its type 08 in front.
TEST(NrbfWriter, WithoutMemberTypesValuesAreBoxed) {
    Bytes bytes = Write(GameRecord("Core.CoinSaveData", {{"coinAmount", int32_t{250}}}), {.memberTypes = false});
    EXPECT_EQ(bytes, Cat({Header(), GameLibrary(), Hex("03 01000000"), Short("Core.CoinSaveData"), Hex("01000000"),
                          Short("coinAmount"), Hex("02000000"), Hex("08 08 FA000000"), Hex("0B")}));
}

TEST(NrbfWriter, RefusesGraphsItCannotExpress) {
    struct Case {
        const char* name;
        ClassObject root;
    };
    // A declared type is matched exactly: int64 1 would fit an int32 and is still refused.
    // Primitive array elements have no record of their own, so a null has no form there. 0xD800 is
    // half of a surrogate pair and has no UTF-8 encoding by itself.
    const Case cases[] = {
        {"text declared int32", GameRecord("T", {{"m", "x", TypeSpec::Primitive(PrimitiveType::Int32)}})},
        {"int64 declared int32", GameRecord("T", {{"m", int64_t{1}, TypeSpec::Primitive(PrimitiveType::Int32)}})},
        {"null declared int32", GameRecord("T", {{"m", Value(), TypeSpec::Primitive(PrimitiveType::Int32)}})},
        {"int declared string", GameRecord("T", {{"m", int32_t{1}, TypeSpec::String()}})},
        {"text declared class", GameRecord("T", {{"m", "x", TypeSpec::SystemClass("X")}})},
        {"null in a primitive array",
         GameRecord("T", {{"m", ArrayObject{TypeSpec::Primitive(PrimitiveType::Int32), {Value()}}}})},
        {"back reference to nothing", GameRecord("T", {{"m", BackReference{42}}})},
        {"surrogate char", GameRecord("T", {{"m", Char{0xD800}}})},
        {"primitive type String", GameRecord("T", {{"m", "x", TypeSpec::Primitive(PrimitiveType::String)}})},
    };
    for (const Case& c : cases) {
        EXPECT_THROW(Write(c.root), std::invalid_argument) << c.name;
    }
}

// The exception comes from building the dictionary, before Write is involved. The values differ,
// so the repeated key alone is the reason.
TEST(NrbfWriter, DictionaryRefusesRepeatedKeys) {
    StringIntEntries entries{{"a", 1}, {"a", 2}};
    EXPECT_THROW(MakeStringIntDictionary(entries), std::invalid_argument);
}
