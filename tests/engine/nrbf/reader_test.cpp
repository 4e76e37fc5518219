/*
 * Checks the reader of .NET's binary serialization format on streams put together byte by byte.
 * The first tests read valid streams and look at the resulting object tree: references resolved,
 * sharing kept, cycles cut to back references, null runs expanded. A table of broken streams then
 * pins the error text and, where it matters, the byte offset. The last tests cut, corrupt and
 * randomize streams to show that the reader either succeeds or throws FormatError. The helpers
 * here write only part of a record, so a test must append member types, library id, values and the
 * message end.
 */
#include "engine/nrbf/reader.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "engine/nrbf/dictionary.h"
#include "engine/nrbf/writer.h"
#include "tests/engine/nrbf/stream_bytes.h"

using namespace engine::nrbf;
using namespace nrbf_test;

namespace {

// Header, library 2 and the start of a game class record with id 1 and the given member names.
Bytes GameClass(std::string_view name, std::initializer_list<std::string_view> members, int32_t id = 1) {
    // The id and the member count are written as one byte followed by three zeros, so both must
    // fit into 0 to 255. Negative ids of inline structs have to be spelled out by the test
    // instead.
    Bytes out = Cat({Hex("05"), Bytes{static_cast<uint8_t>(id), 0, 0, 0}, Short(name)});
    out.push_back(static_cast<uint8_t>(members.size()));
    out.insert(out.end(), {0, 0, 0});
    for (std::string_view m : members) out = Cat({out, Short(m)});
    return out;
}

Bytes Start() { return Cat({Header(), GameLibrary()}); }

// After the names come the member's type, library id 2, the value and the end byte. Integers are
// little-endian: FA000000 is 0x000000FA, the 250 expected below. Other cases reuse this stream
// with its end cut off or with data added.
const Bytes kCoinStream =
    Cat({Start(), GameClass("Core.CoinSaveData", {"coinAmount"}), Hex("00 08 02000000"), Hex("FA000000 0B")});

ClassObject ReadBytes(const Bytes& bytes) { return Read(bytes); }

}  // namespace

TEST(NrbfReader, ReadsAClassWithAnInt32Member) {
    ClassObject root = ReadBytes(kCoinStream);
    EXPECT_EQ(root.className, "Core.CoinSaveData");
    EXPECT_EQ(root.libraryName, kGameLibrary);
    ASSERT_EQ(root.members.size(), 1u);
    EXPECT_EQ(root.members[0].name, "coinAmount");
    ASSERT_NE(root.members[0].value.As<int32_t>(), nullptr);
    EXPECT_EQ(*root.members[0].value.As<int32_t>(), 250);
    EXPECT_EQ(root.members[0].type, TypeSpec::Primitive(PrimitiveType::Int32));
}

TEST(NrbfReader, NamesInAnyScriptRead) {
    const std::string name = "Core.M\xC3\xBCnze\xE2\x82\xAC\xF0\x9D\x84\x9E";  // two, three and four bytes
    ClassObject root =
        ReadBytes(Cat({Start(), GameClass(name, {"\xC3\xA9"}), Hex("00 08 02000000"), Hex("01000000 0B")}));
    EXPECT_EQ(root.className, name);
    ASSERT_EQ(root.members.size(), 1u);
    EXPECT_EQ(root.members[0].name, "\xC3\xA9");
}

TEST(NrbfReader, ResolvesForwardReferencesToText) {
    // The member refers to id 5 before the text with that id has appeared, so the reader cannot
    // fill the slot at once and has to resolve it later.
    Bytes bytes = Cat({Start(), GameClass("T", {"s"}), Hex("01 02000000 09 05000000"), Hex("06 05000000"),
                       Short("later"), Hex("0B")});
    ClassObject root = ReadBytes(bytes);
    ASSERT_NE(root.members[0].value.As<std::string>(), nullptr);
    EXPECT_EQ(*root.members[0].value.As<std::string>(), "later");
}

TEST(NrbfReader, KeepsACycleAsABackReferenceAndWritesItAgain) {
    // Object 1 points to Node with id 3, which points back to 1. The link that closes the circle
    // is kept as an id instead of a pointer, and writing the tree must give back the same bytes,
    // including ids and record order.
    Bytes bytes =
        Cat({Start(), GameClass("T", {"next"}), Hex("04"), Short("Node"), Hex("02000000 02000000"), Hex("09 03000000"),
             GameClass("Node", {"back"}, 3), Hex("04"), Short("T"), Hex("02000000 02000000 09 01000000"), Hex("0B")});
    ClassObject root = ReadBytes(bytes);
    const ClassObject* node = root.members[0].value.Object();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->className, "Node");
    ASSERT_NE(node->members[0].value.As<BackReference>(), nullptr);
    EXPECT_EQ(node->members[0].value.As<BackReference>()->objectId, 1);
    EXPECT_EQ(Write(root), bytes);
}

// An inline struct that is also referenced: the walk reaches it by the reference first, so the
// struct's own parent is the one that must let go (else the shared pointers would hold a cycle).
TEST(NrbfReader, CycleThroughAnInlineObjectIsBroken) {
    // Object 1 refers to X (id 5), X refers to P (id 3), and P contains X inline. Walking 1, X, P
    // meets X a second time in P's child, so that is the link expected to become a back reference
    // to 5.
    Bytes bytes = Cat({Start(), GameClass("T", {"m"}), Hex("02 02000000 09 05000000"), GameClass("P", {"child"}, 3),
                       Hex("02 02000000"), GameClass("X", {"back"}, 5), Hex("02 02000000 09 03000000"), Hex("0B")});
    ClassObject root = ReadBytes(bytes);
    const ClassObject* x = root.members[0].value.Object();
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->className, "X");
    const ClassObject* p = x->members[0].value.Object();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->className, "P");
    ASSERT_NE(p->members[0].value.As<BackReference>(), nullptr);
    EXPECT_EQ(p->members[0].value.As<BackReference>()->objectId, 5);
}

TEST(NrbfReader, SharedObjectsStayShared) {
    auto leaf = std::make_shared<ClassObject>(ClassObject{"Leaf", std::string(kGameLibrary), {{"v", int32_t{7}}}});
    ClassObject root = Read(Write(ClassObject{"T", std::string(kGameLibrary), {{"a", leaf}, {"b", leaf}}}));
    // Without this check two null pointers would pass as the same shared object in the comparison
    // below.
    ASSERT_NE(root.members[0].value.Object(), nullptr);
    EXPECT_EQ(root.members[0].value.Object(), root.members[1].value.Object());
}

TEST(NrbfReader, ReadsClassRecordsWithoutMemberTypes) {
    // This kind of record gives no member types, so the value has to bring its own: it is a boxed
    // primitive whose second 08 says int32. The member's type stays empty while the value still
    // reads as 250.
    Bytes bytes = Cat({Start(), Hex("03 01000000"), Short("Core.CoinSaveData"), Hex("01000000"), Short("coinAmount"),
                       Hex("02000000 08 08 FA000000 0B")});
    ClassObject root = ReadBytes(bytes);
    EXPECT_FALSE(root.members[0].type.has_value());
    ASSERT_NE(root.members[0].value.As<int32_t>(), nullptr);
    EXPECT_EQ(*root.members[0].value.As<int32_t>(), 250);
}

// The runtime gives structs written inline negative ids that may repeat, and later structs of the
// same class point at the first one's metadata.
TEST(NrbfReader, AcceptsRepeatedNegativeIdsOfInlineStructs) {
    // FBFFFFFF is -5. The first struct defines the class under that id; the second uses the same
    // id again and also names -5 as the source of its metadata, then gives only its value, 2.
    Bytes bytes =
        Cat({Start(), GameClass("T", {"a"}), Hex("03"), Short("S[]"), Hex("02000000 09 03000000"),
             Hex("07 03000000 00 01000000 02000000 03"), Short("S"), Hex("04 FBFFFFFF"), Short("S"), Hex("01000000"),
             Short("v"), Hex("00 08 01000000"), Hex("01 FBFFFFFF FBFFFFFF 02000000"), Hex("0B")});
    ClassObject root = ReadBytes(bytes);
    const ArrayObject* array = root.members[0].value.Array();
    ASSERT_NE(array, nullptr);
    ASSERT_EQ(array->elements.size(), 2u);
    // The structs hold 1 and 2, so i + 1 also confirms that they stay in stream order and do not
    // overwrite each other through the shared id.
    for (int i = 0; i < 2; ++i) {
        const ClassObject* s = array->elements[i].Object();
        ASSERT_NE(s, nullptr);
        EXPECT_TRUE(s->valueType);
        EXPECT_EQ(s->className, "S");
        EXPECT_EQ(*s->members[0].value.As<int32_t>(), i + 1);
    }
}

TEST(NrbfReader, AcceptsALibraryRecordJustBeforeAnInlineObject) {
    // The record for library 3 stands where the member's value is expected. The reader has to take
    // it in and go on to the inline object behind it, which already uses that library.
    Bytes bytes =
        Cat({Start(), GameClass("T", {"o"}), Hex("02 02000000"), Hex("0C 03000000"), Short("Other"), Hex("05 FCFFFFFF"),
             Short("P"), Hex("01000000"), Short("v"), Hex("00 08 03000000 07000000"), Hex("0B")});
    ClassObject root = ReadBytes(bytes);
    const ClassObject* p = root.members[0].value.Object();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->libraryName, "Other");
    EXPECT_EQ(*p->members[0].value.As<int32_t>(), 7);
}

TEST(NrbfReader, ExpandsNullRunsWithinTheArray) {
    // The array length EA030000 is 1002. A long run gives 1000 nulls, a short run one more, and
    // the boxed int32 5 fills the last place, index 1001; the runs and the value must add up
    // exactly.
    Bytes bytes = Cat({Start(), GameClass("T", {"a"}), Hex("05 02000000 09 03000000"),
                       Hex("10 03000000 EA030000 0E E8030000 0D 01 08 08 05000000 0B")});
    ClassObject root = ReadBytes(bytes);
    const ArrayObject* array = root.members[0].value.Array();
    ASSERT_NE(array, nullptr);
    ASSERT_EQ(array->elements.size(), 1002u);
    EXPECT_TRUE(array->elements[0].IsNull());
    EXPECT_TRUE(array->elements[1000].IsNull());
    EXPECT_EQ(*array->elements[1001].As<int32_t>(), 5);
}

namespace {

struct Broken {
    const char* name;
    Bytes bytes;
    std::string message;            // part of what the error must say
    // SIZE_MAX means that the position is not checked for this case.
    std::size_t offset = SIZE_MAX;  // where it must say it, when the case pins it
};

// Each level holds the next inside its own record, and the innermost member is null. Ids run down
// from -2; only their low two bytes are computed and the upper two are fixed at FF, which suits
// negative ids down to -65536.
Bytes NestedInline(int levels) {
    Bytes out = Cat({Start(), GameClass("T", {"c"}), Hex("02 02000000")});
    for (int i = 0; i < levels; ++i) {
        int32_t id = -2 - i;
        out = Cat({out, Hex("04"), Bytes{static_cast<uint8_t>(id), static_cast<uint8_t>(id >> 8), 0xFF, 0xFF},
                   Short("N"), Hex("01000000"), Short("c"), Hex("02")});
    }
    return Cat({out, Hex("0A 0B")});
}

// The same depth made in another way: the records stand side by side at top level, each referring
// to the next id, and the last holds null. Depth arises only by following the references, so a
// limit on nested records alone would miss it.
Bytes ReferenceChain(int length) {
    Bytes out = Cat({Start(), GameClass("T", {"c"}), Hex("02 02000000 09 03000000")});
    for (int i = 0; i < length; ++i) {
        int32_t id = 3 + i;
        out = Cat({out, Hex("04"), Bytes{static_cast<uint8_t>(id), static_cast<uint8_t>(id >> 8), 0, 0}, Short("N"),
                   Hex("01000000"), Short("c"), Hex("02")});
        // Ids count up from 3 and only two bytes are computed, so the chain must end below id
        // 65536.
        int32_t next = id + 1;
        out = i + 1 < length
                  ? Cat({out, Hex("09"), Bytes{static_cast<uint8_t>(next), static_cast<uint8_t>(next >> 8), 0, 0}})
                  : Cat({out, Hex("0A")});
    }
    return Cat({out, Hex("0B")});
}

// One 1 MiB text referenced from twenty members: each reference copies it.
Bytes ManyReferencesToBigText() {
    // The class has 0x14, that is 20, members, matching the loops below that write the names, the
    // types and the references.
    Bytes out = Cat({Start(), Hex("05 01000000"), Short("T"), Hex("14000000")});
    for (int i = 0; i < 20; ++i) out = Cat({out, Short("m" + std::to_string(i))});
    out.insert(out.end(), 20, 0x02);
    out = Cat({out, Hex("02000000")});
    for (int i = 0; i < 20; ++i) out = Cat({out, Hex("09 03000000")});
    // The length is stored in groups of seven bits, lowest first: 80 80 40 is 0x40 shifted left by
    // 14, which is 1048576, the number of x bytes appended next.
    out = Cat({out, Hex("06 03000000 80 80 40")});
    out.insert(out.end(), std::size_t{1} << 20, 'x');
    return Cat({out, Hex("0B")});
}

std::vector<Broken> BrokenStreams() {
    // Expected offsets are sums from the header's end, so h + 5 is the field behind a record's
    // type byte and its four-byte id.
    const std::size_t h = Header().size();  // 17
    const Bytes s = Start();
    // An offset points at the field at fault or at the start of its record. For the undefined
    // library it is h + 11: type 1, id 4, name 2 and member count 4 bytes come before the library
    // id. Several cases claim huge sizes in a few bytes, such as an array of 2^31-1 elements
    // filled by one null run, and must be refused for the claim itself.
    return {
        {"empty", {}, "empty stream", 0},
        {"first record not a header", Hex("0B"), "not the serialization header", 0},
        {"version 2.0", Hex("00 01000000 FFFFFFFF 02000000 00000000 0B"), "is not 1.0", 9},
        {"header only", Header(), "stream ends", h},
        {"unknown record type", Cat({Header(), Hex("2A")}), "0x2a", h},
        {"reference at top level", Cat({Header(), Hex("09 01000000 0B")}), "not allowed at top level", h},
        {"method call record", Cat({Header(), Hex("15 00")}), "0x15", h},
        {"text length past the end", Cat({Header(), Hex("06 01000000 FFFFFF7F")}), "runs past the end", h + 5},
        {"text length above 2^31-1", Cat({Header(), Hex("06 01000000 FFFFFFFF0F")}), "larger than 2^31-1", h + 5},
        {"text length of six groups", Cat({Header(), Hex("06 01000000 FFFFFFFFFF01")}), "larger than 2^31-1", h + 5},
        {"member count past the end", Cat({s, Hex("05 01000000"), Short("T"), Hex("FFFFFF7F")}),
         "more than the stream holds"},
        {"negative member count", Cat({s, Hex("05 01000000"), Short("T"), Hex("FFFFFFFF")}), "negative member count"},
        {"unknown binary type", Cat({s, GameClass("T", {"m"}), Hex("08")}), "binary type 0x08"},
        {"primitive type String in member types", Cat({s, GameClass("T", {"m"}), Hex("00 12")}), "primitive type 0x12"},
        {"primitive array past the end", Cat({Header(), Hex("0F 01000000 E8030000 08 00")}), "runs past the end", h},
        {"array longer than the element limit", Cat({Header(), Hex("10 01000000 FFFFFF7F 0E FFFFFF7F 0B")}),
         "members and elements", h},
        {"null run longer than the array", Cat({Header(), Hex("10 01000000 02000000 0D 03 0B")}),
         "longer than the array", h + 9},
        {"run of zero nulls", Cat({Header(), Hex("10 01000000 02000000 0D 00 0B")}), "zero nulls", h + 9},
        {"null run outside an array", Cat({s, GameClass("T", {"m"}), Hex("02 02000000 0D 02 0B")}), "outside an array"},
        {"rank 2 array", Cat({Header(), Hex("07 01000000 02 02000000 01000000 01000000 00 08")}), "rank 2", h + 6},
        {"reference to a missing id", Cat({s, GameClass("T", {"m"}), Hex("01 02000000 09 07000000 0B")}),
         "does not contain"},
        {"object id twice", Cat({Header(), Hex("06 01000000 01 61 06 01000000 01 62 0B")}), "appears twice", h + 7},
        {"class metadata not defined", Cat({Header(), Hex("01 01000000 05000000 0B")}), "metadata id 5", h + 5},
        {"library not defined", Cat({Header(), Hex("05 01000000"), Short("T"), Hex("00000000 07000000 0B")}),
         "library id 7", h + 11},
        {"library twice", Cat({s, GameLibrary(), Hex("0B")}), "library id 2 appears twice", s.size()},
        {"no message end", Bytes(kCoinStream.begin(), kCoinStream.end() - 1), "stream ends", kCoinStream.size() - 1},
        {"data after the message end", Cat({kCoinStream, Hex("00")}), "after the message end", kCoinStream.size()},
        {"root id not in the stream",
         Cat({Hex("00 09000000 FFFFFFFF 01000000 00000000"), GameLibrary(),
              Bytes(kCoinStream.begin() + s.size(), kCoinStream.end())}),
         "root object id 9 is not in the stream", 1},
        {"root is text", Cat({Header(), Hex("06 01000000 01 61 0B")}), "not a class object", 1},
        {"text referenced from a class slot",
         Cat({s, GameClass("T", {"m"}), Hex("03"), Short("X"), Hex("02000000 09 03000000 06 03000000 01 61 0B")}),
         "another kind of value"},
        {"object referenced from a string slot",
         Cat({s, GameClass("T", {"m"}), Hex("01 02000000 09 03000000"), GameClass("X", {}, 3), Hex("02000000 0B")}),
         "another kind of value"},
        {"boxed primitive in a string slot", Cat({s, GameClass("T", {"m"}), Hex("01 02000000 08 08 01000000 0B")}),
         "boxed primitive"},
        {"class record in a string slot",
         Cat({s, GameClass("T", {"m"}), Hex("01 02000000"), GameClass("X", {}, 3), Hex("02000000 0B")}),
         "where a string"},
        {"char that is not UTF-8", Cat({s, GameClass("T", {"m"}), Hex("00 03 02000000 FF 0B")}), "char"},
        {"char that is a surrogate", Cat({s, GameClass("T", {"m"}), Hex("00 03 02000000 ED A0 80 0B")}), "char"},
        {"class name not UTF-8", Cat({s, GameClass("Core.\xFF", {"m"}), Hex("00 08 02000000 01000000 0B")}),
         "a class name is not valid UTF-8", s.size() + 5},
        {"member name in an overlong form", Cat({s, GameClass("T", {"\xC0\xAF"}), Hex("00 08 02000000 01000000 0B")}),
         "a member name is not valid UTF-8"},
        {"library name holding a surrogate", Cat({Header(), Hex("0C 02000000"), Short("L\xED\xA0\x80"), Hex("0B")}),
         "a library name is not valid UTF-8", h + 5},
        {"declared type name cut inside a character",
         Cat({s, GameClass("T", {"m"}), Hex("03"), Short("System.\xE2\x82"), Hex("02000000 0A 0B")}),
         "a class name is not valid UTF-8"},
        {"declared class name past U+10FFFF",
         Cat({s, GameClass("T", {"m"}), Hex("04"), Short("X\xF4\x90\x80\x80"), Hex("02000000 02000000 0A 0B")}),
         "a class name is not valid UTF-8"},
        {"inline objects nested too deep", NestedInline(kMaxDepth + 10), "nested deeper"},
        {"references chained too deep", ReferenceChain(kMaxDepth + 10), "nested deeper"},
        {"references copying too much text", ManyReferencesToBigText(), "bytes of text"},
    };
}

}  // namespace

TEST(NrbfReader, BrokenStreamsRaiseFormatErrorSayingWhereAndWhat) {
    for (const Broken& c : BrokenStreams()) {
        try {
            Read(c.bytes);
            // Non-fatal, so one stream that is wrongly accepted does not hide the results of the
            // others.
            ADD_FAILURE() << c.name << ": read without error";
        } catch (const FormatError& e) {
            // The wanted message is only a part of the text, which leaves room for rewording
            // around it. The check after it ties the offset in the text to Offset(), so the two
            // cannot drift apart.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.name << ": " << e.what();
            EXPECT_NE(std::string(e.what()).find("at byte " + std::to_string(e.Offset())), std::string::npos)
                << c.name << ": " << e.what();
            if (c.offset != SIZE_MAX) {
                EXPECT_EQ(e.Offset(), c.offset) << c.name << ": " << e.what();
            }
        }
    }
}

TEST(NrbfReader, DepthJustWithinTheLimitReads) {
    // The root counts as a level too: kMaxDepth - 1 objects below it make kMaxDepth in all. With
    // the broken cases at kMaxDepth + 10, both ways of building depth are tried on each side of
    // the limit.
    EXPECT_NO_THROW(Read(NestedInline(kMaxDepth - 1)));
    EXPECT_NO_THROW(Read(ReferenceChain(kMaxDepth - 1)));
}

namespace {

// The dictionary record exercises most record kinds: references, system classes, a BinaryArray,
// inline structs and ClassWithId. Its bytes are pinned by the writer's tests.
Bytes DictionaryStream() {
    ClassObject record{"Core.CoreProgressionsSaveData", std::string(kGameLibrary), {}};
    StringIntEntries entries{{"coreA", 2}, {"coreB", 5}, {"coreC", 9}};
    record.members.push_back({"coreProgressions", MakeStringIntDictionary(entries)});
    return Write(record);
}

// Reads and reports whether the only failure, if any, was a FormatError.
::testing::AssertionResult ReadsOrRaisesFormatError(const Bytes& bytes) {
    try {
        Read(bytes);
    } catch (const FormatError&) {
    } catch (const std::exception& e) {
        return ::testing::AssertionFailure() << "unexpected exception: " << e.what();
    }
    return ::testing::AssertionSuccess();
}

}  // namespace

TEST(NrbfReader, EveryTruncationOfAValidStreamIsAFormatError) {
    Bytes full = DictionaryStream();
    // Establishes that the whole stream reads; otherwise the cuts below could all throw for a
    // reason that has nothing to do with cutting.
    ASSERT_NO_THROW(Read(full));
    // Runs from the empty stream to the one that lacks just its last byte, so a missing message
    // end must be noticed even when the objects are complete.
    for (std::size_t n = 0; n < full.size(); ++n) {
        EXPECT_THROW(Read(Bytes(full.begin(), full.begin() + n)), FormatError) << "cut at " << n;
    }
}

TEST(NrbfReader, CorruptedBytesNeverFailOtherwise) {
    Bytes full = DictionaryStream();
    for (std::size_t i = 0; i < full.size(); ++i) {
        // The values try zero, one, the largest positive and smallest negative signed byte and all
        // bits set; the last flips a single bit to give a near miss of the original.
        for (uint8_t replacement : {uint8_t{0x00}, uint8_t{0x01}, uint8_t{0x7F}, uint8_t{0x80}, uint8_t{0xFF},
                                    static_cast<uint8_t>(full[i] ^ 0x04)}) {
            Bytes bytes = full;
            bytes[i] = replacement;
            // Reading without an error is accepted too, because a changed byte may leave a valid
            // stream, for instance inside a stored number or when the replacement equals the
            // original.
            EXPECT_TRUE(ReadsOrRaisesFormatError(bytes)) << "byte " << i << " set to " << int(replacement);
        }
    }
}

TEST(NrbfReader, GarbageAfterAValidHeaderNeverFailsOtherwise) {
    // The fixed seed repeats the same rounds on each run with the same standard library, so a
    // reported round number is enough to get the failing bytes again.
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int round = 0; round < 3000; ++round) {
        // The valid header lets the random bytes reach the record parsing; without it nearly all
        // rounds would stop at the first check. Each round adds 48 bytes, 16 of them limited to 0
        // to 17, starting with the first.
        Bytes bytes = Header();
        // Record types are small numbers, so bias towards them to get past the first byte often.
        for (int i = 0; i < 48; ++i)
            bytes.push_back(static_cast<uint8_t>(i % 3 == 0 ? byte(random) % 18 : byte(random)));
        EXPECT_TRUE(ReadsOrRaisesFormatError(bytes)) << "round " << round;
    }
}
