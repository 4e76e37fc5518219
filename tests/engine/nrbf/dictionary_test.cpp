/*
 * Checks the conversion between a list of text and int32 entries and the class object that
 * represents a .NET dictionary of that kind. MakeStringIntDictionary builds the object with its
 * Version, Comparer, HashSize and KeyValuePairs members, and ReadStringIntDictionary turns it back
 * into entries or returns nullopt. The larger tests build a good two-entry dictionary, change one
 * aspect of it through the helpers here and then look at what reading gives. Together the refused
 * and accepted cases draw the line between a damaged record and one that another runtime may have
 * written.
 */
#include "engine/nrbf/dictionary.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace engine::nrbf;

namespace {

// Gives k0, k1 and so on, each with its index as value; Keys(2) is {k0, 0}, {k1, 1}.
StringIntEntries Keys(int count) {
    StringIntEntries entries;
    for (int i = 0; i < count; ++i) entries.emplace_back("k" + std::to_string(i), i);
    return entries;
}

// Dereferences both lookups unchecked, so it may only be given a dictionary that has an int32
// HashSize, such as one freshly made.
int32_t HashSizeOf(const ClassObject& dictionary) { return *dictionary.Find("HashSize")->value.As<int32_t>(); }

// Returns a reference into the object so that a case can change the member in place. It throws on
// an unknown name; otherwise a misspelt case would change nothing and test nothing.
Member& MemberOf(ClassObject& object, std::string_view name) {
    for (Member& m : object.members) {
        if (m.name == name) return m;
    }
    throw std::logic_error("no member " + std::string(name));
}

// Needs at least one pair. The pair is held by pointer, so changes through the returned reference
// reach the dictionary itself.
ClassObject& FirstPair(ClassObject& dictionary) {
    ArrayObject& pairs = *std::get<ArrayPtr>(MemberOf(dictionary, "KeyValuePairs").value.data);
    return *std::get<ObjectPtr>(pairs.elements[0].data);
}

ArrayObject& Pairs(ClassObject& dictionary) {
    return *std::get<ArrayPtr>(MemberOf(dictionary, "KeyValuePairs").value.data);
}

// The search goes on behind the inserted text. This matters when the new text contains the old
// one, as in KeyValuePair to KeyValuePairs, where searching from the same place would never end.
void Replace(std::string& text, std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// Every system type name in the dictionary, as another version of the runtime would write them.
void RenameSystemLibrary(ClassObject& d, std::string_view from, std::string_view to) {
    Replace(d.className, from, to);
    for (Member& m : d.members)
        if (m.type) Replace(m.type->className, from, to);
    // The comparer must hold an object here; std::get throws if a case has already replaced it by
    // null or text.
    Replace(std::get<ObjectPtr>(MemberOf(d, "Comparer").value.data)->className, from, to);
    Replace(Pairs(d).elementType.className, from, to);
    for (Value& pair : Pairs(d).elements) Replace(std::get<ObjectPtr>(pair.data)->className, from, to);
}

constexpr std::string_view kVersion4 = "Version=4.0.0.0";

// Unlike MemberOf, an unknown name is silently accepted and leaves the object as it was.
void EraseMember(ClassObject& object, std::string_view name) {
    std::erase_if(object.members, [&](const Member& m) { return m.name == name; });
}

}  // namespace

// Bucket counts of a dictionary grown by adds; 20 entries giving 37 matches a published dump.
TEST(NrbfStringIntDictionary, HashSizeFollowsTheRuntimesGrowth) {
    // A bucket count stays until the entries exceed it, then jumps to a prime at least twice as
    // large: 7 entries fit in 7 buckets, while the eighth needs at least 14 and gets 17.
    const std::pair<int, int32_t> cases[] = {{0, 0},  {1, 3},   {3, 3},   {4, 7},   {7, 7},
                                             {8, 17}, {17, 17}, {18, 37}, {20, 37}, {38, 89}};
    for (auto [count, hashSize] : cases) {
        ClassObject dictionary = MakeStringIntDictionary(Keys(count));
        EXPECT_EQ(HashSizeOf(dictionary), hashSize) << count << " entries";
        EXPECT_EQ(*dictionary.Find("Version")->value.As<int32_t>(), count);
        // An empty dictionary has HashSize 0 and no KeyValuePairs member at all, rather than an
        // empty array.
        EXPECT_EQ(dictionary.Find("KeyValuePairs") != nullptr, count > 0);
    }
}

TEST(NrbfStringIntDictionary, ReadGivesTheEntriesInStoredOrder) {
    // The keys are out of alphabetical order, so sorting or hashing them on the way would be
    // noticed.
    StringIntEntries entries{{"zeta", 1}, {"alpha", -7}, {"", 0}};
    EXPECT_EQ(ReadStringIntDictionary(MakeStringIntDictionary(entries)), entries);
    // Empty is a valid result and must stay distinct from nullopt, which means refused.
    EXPECT_EQ(ReadStringIntDictionary(MakeStringIntDictionary({})), StringIntEntries{});
}

TEST(NrbfStringIntDictionary, RefusesWhatTheRuntimeWouldNotRead) {
    struct Case {
        const char* name;
        std::function<void(ClassObject&)> spoil;
    };
    const Case cases[] = {
        {"another class", [](ClassObject& d) { d.className = "System.Collections.Hashtable"; }},
        {"int64 values",
         [](ClassObject& d) {
             d.className =
                 "System.Collections.Generic.Dictionary`2[[System.String, mscorlib],[System.Int64, "
                 "mscorlib]]";
         }},
        {"a game library", [](ClassObject& d) { d.libraryName = "pillowhop"; }},
        {"no Version", [](ClassObject& d) { EraseMember(d, "Version"); }},
        {"no Comparer", [](ClassObject& d) { EraseMember(d, "Comparer"); }},
        {"no HashSize", [](ClassObject& d) { EraseMember(d, "HashSize"); }},
        {"negative HashSize", [](ClassObject& d) { MemberOf(d, "HashSize").value = int32_t{-1}; }},
        {"no pairs with a HashSize", [](ClassObject& d) { EraseMember(d, "KeyValuePairs"); }},
        {"null pairs", [](ClassObject& d) { MemberOf(d, "KeyValuePairs").value = Value(); }},
        {"null key", [](ClassObject& d) { MemberOf(FirstPair(d), "key").value = Value(); }},
        {"repeated key", [](ClassObject& d) { MemberOf(FirstPair(d), "key").value = "k1"; }},
        {"int64 value", [](ClassObject& d) { MemberOf(FirstPair(d), "value").value = int64_t{1}; }},
        {"text comparer", [](ClassObject& d) { MemberOf(d, "Comparer").value = "x"; }},
        // The names of the system types are the runtime's exactly, as the other records' names are.
        {"another library version", [](ClassObject& d) { RenameSystemLibrary(d, kVersion4, "Version=4.0.0.1"); }},
        {"another public key token",
         [](ClassObject& d) { RenameSystemLibrary(d, "b77a5c561934e089", "b7b8645194186917"); }},
        {"mixed library versions", [](ClassObject& d) { Replace(d.className, kVersion4, "Version=2.0.0.0"); }},
        {"invalid UTF-8 in the dictionary's name",
         [](ClassObject& d) { Replace(d.className, "mscorlib", "msc\xFFlib"); }},
        {"another pair class",
         [](ClassObject& d) { Replace(FirstPair(d).className, "KeyValuePair", "KeyValuePairs"); }},
        {"pairs declared as another array",
         [](ClassObject& d) { Replace(MemberOf(d, "KeyValuePairs").type->className, "[]", "[,]"); }},
        {"another element type of the pairs",
         [](ClassObject& d) { Replace(Pairs(d).elementType.className, "System.Int32", "System.UInt32"); }},
        {"invalid UTF-8 in the comparer's name",
         [](ClassObject& d) {
             // The bytes C0 AF are an overlong encoding, which UTF-8 forbids, so the name is
             // invalid even though each byte could be copied.
             Replace(std::get<ObjectPtr>(MemberOf(d, "Comparer").value.data)->className, "Generic", "Gen\xC0\xAF");
         }},
        {"comparer declared as another class",
         [](ClassObject& d) { MemberOf(d, "Comparer").type = TypeSpec::SystemClass("System.Object\xFF"); }},
        {"comparer of a game library",
         [](ClassObject& d) { std::get<ObjectPtr>(MemberOf(d, "Comparer").value.data)->libraryName = "Game"; }},
        {"Version declared int64",
         [](ClassObject& d) { MemberOf(d, "Version").type = TypeSpec::Primitive(PrimitiveType::Int64); }},
        {"key declared object", [](ClassObject& d) { MemberOf(FirstPair(d), "key").type = TypeSpec::Object(); }},
        {"a pair with a third member",
         [](ClassObject& d) {
             FirstPair(d).members.push_back(Member{"extra", int32_t{1}});
         }},
    };
    for (const Case& c : cases) {
        // A fresh object per case keeps one change from leaking into the next. Two entries are
        // needed for the repeated key: the first pair is renamed to k1, which the second already
        // uses.
        ClassObject dictionary = MakeStringIntDictionary(Keys(2));
        c.spoil(dictionary);
        EXPECT_EQ(ReadStringIntDictionary(dictionary), std::nullopt) << c.name;
    }
}

TEST(NrbfStringIntDictionary, AcceptsWhatOtherRuntimesWrite) {
    struct Case {
        const char* name;
        std::function<void(ClassObject&)> change;
        StringIntEntries expected;
    };
    // Two cases read as empty for different reasons: with HashSize 0 the two pairs still present
    // are ignored, while the emptied dictionary keeps HashSize 3 beside an array without elements.
    // A missing array with that HashSize is refused.
    const Case cases[] = {
        {"older system library names", [](ClassObject& d) { RenameSystemLibrary(d, kVersion4, "Version=2.0.0.0"); },
         Keys(2)},
        {"another comparer class",
         [](ClassObject& d) {
             // Only the value changes; the member's declared type stays, so the actual comparer
             // may be of a different class than the declared one.
             MemberOf(d, "Comparer").value = ClassObject{"System.Collections.Generic.InternalStringComparer", {}, {}};
         },
         Keys(2)},
        {"null comparer", [](ClassObject& d) { MemberOf(d, "Comparer").value = Value(); }, Keys(2)},
        {"HashSize 0 ignores the pairs", [](ClassObject& d) { MemberOf(d, "HashSize").value = int32_t{0}; }, {}},
        {"an emptied dictionary keeps its buckets",
         [](ClassObject& d) { std::get<ArrayPtr>(MemberOf(d, "KeyValuePairs").value.data)->elements.clear(); },
         {}},
    };
    for (const Case& c : cases) {
        ClassObject dictionary = MakeStringIntDictionary(Keys(2));
        c.change(dictionary);
        EXPECT_EQ(ReadStringIntDictionary(dictionary), c.expected) << c.name;
    }
}
