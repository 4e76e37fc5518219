/*
 * Converts between a list of string and int pairs and the object graph of a serialized dictionary.
 * Building works out the version and bucket count the runtime would hold after the adds, then lays
 * out the members in order, with the pairs as an array of value-type objects. Reading goes the
 * other way: the class name selects the library version whose spelling the pair names must share,
 * and each member is checked in value and declared type before its content is used. A mismatch
 * makes reading return nothing, while a repeated key makes building throw.
 */
#include "engine/nrbf/dictionary.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_set>

namespace engine::nrbf {
namespace {

// The runtime's table of bucket counts; beyond it, the next prime that is not 1 more than a
// multiple of 101.
constexpr int32_t kPrimes[] = {
    3,      7,       11,      17,      23,      29,      37,      47,      59,      71,      89,      107,
    131,    163,     197,     239,     293,     353,     431,     521,     631,     761,     919,     1103,
    1327,   1597,    1931,    2333,    2801,    3371,    4049,    4861,    5839,    7013,    8419,    10103,
    12143,  14591,   17519,   21023,   25229,   30293,   36353,   43627,   52361,   62851,   75431,   90523,
    108631, 130363,  156437,  187751,  225307,  270371,  324449,  389357,  467237,  560689,  672827,  807403,
    968897, 1162687, 1395263, 1674319, 2009191, 2411033, 2893249, 3471899, 4166287, 4999559, 5999471, 7199369};

// Trial division by odd numbers up to the square root. It expects n of at least 2; GetPrime calls
// it only for numbers past the end of the table, and 64-bit arithmetic keeps d * d from
// overflowing.
bool IsPrime(int64_t n) {
    if (n % 2 == 0) return n == 2;
    for (int64_t d = 3; d * d <= n; d += 2) {
        if (n % d == 0) return false;
    }
    return true;
}

// Takes the first table entry not below min, so 0 gives 3 and 14 gives 17.
int32_t GetPrime(int64_t min) {
    for (int32_t p : kPrimes) {
        if (p >= min) return p;
    }
    // Setting the lowest bit makes the start odd, so steps of 2 pass over even numbers only.
    for (int64_t n = min | 1; n < INT32_MAX; n += 2) {
        if (IsPrime(n) && (n - 1) % 101 != 0) return static_cast<int32_t>(n);
    }
    return static_cast<int32_t>(min);
}

// Bucket count after `count` adds to a new dictionary: 3 at the first, then the smallest table
// prime of at least twice the count whenever the entries are full.
int32_t HashSizeAfterAdds(std::size_t count) {
    // With 4 entries the first add sets 3, and the fourth finds added == 3 and asks for at least
    // 6, which gives 7. The eighth add finds 7 full, asks for 14 and gets 17.
    int32_t size = 0;
    for (std::size_t added = 0; added < count; ++added) {
        if (size == 0) {
            size = GetPrime(0);
        } else if (added == static_cast<std::size_t>(size)) {
            size = GetPrime(2 * static_cast<int64_t>(added));
        }
    }
    return size;
}

Member Int32Member(std::string name, int32_t value) {
    return Member{std::move(name), Value(value), TypeSpec::Primitive(PrimitiveType::Int32)};
}

// The system library as the runtime's versions name it; the names of the dictionary's own types
// are built from it, and any other spelling of them is no dictionary the runtime wrote.
constexpr std::string_view kSystemLibraries[] = {
    "mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089",
    "mscorlib, Version=2.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089",
};
// Accepted when reading but not written here. The name carries no library version, so it fits a
// dictionary of either one.
constexpr std::string_view kOtherStringComparerClass = "System.Collections.Generic.InternalStringComparer";

struct SystemNames {
    std::string dictionary, pair, comparer;
};

// Builds the three full names for each library and compares the whole dictionary name, so a name
// that mixes two library versions matches neither and gives nothing.
std::optional<SystemNames> NamesOfDictionary(std::string_view className) {
    for (std::string_view library : kSystemLibraries) {
        const std::string l(library);
        const std::string arguments = "[[System.String, " + l + "],[System.Int32, " + l + "]]";
        SystemNames names{"System.Collections.Generic.Dictionary`2" + arguments,
                          "System.Collections.Generic.KeyValuePair`2" + arguments,
                          "System.Collections.Generic.GenericEqualityComparer`1[[System.String, " + l + "]]"};
        if (names.dictionary == className) return names;
    }
    return std::nullopt;
}

// A member read without types carries no declaration; one with types must declare `expected`.
bool Declares(const Member& member, const TypeSpec& expected) { return !member.type || *member.type == expected; }

bool IsComparerName(const SystemNames& names, std::string_view className) {
    return className == names.comparer || className == kOtherStringComparerClass;
}

// A null comparer passes the value check, but any other value that is not an object fails. The
// object's class and the declared class are checked separately, so one may be the generic comparer
// and the other the internal one.
bool ComparerFits(const Member& comparer, const SystemNames& names) {
    const ClassObject* object = comparer.value.Object();
    if (!object && !comparer.value.IsNull()) return false;
    if (object && (!object->libraryName.empty() || !IsComparerName(names, object->className))) return false;
    if (!comparer.type || comparer.type->binaryType == BinaryType::Object) return true;
    if (comparer.type->binaryType != BinaryType::SystemClass) return false;
    return IsComparerName(names, comparer.type->className);
}

// Gives null alike for a missing member, a value that is not an int32 and a declaration of another
// type, so callers need a single test.
const Member* FindInt32(const ClassObject& object, std::string_view name) {
    const Member* m = object.Find(name);
    if (!m || !m->value.As<int32_t>() || !Declares(*m, TypeSpec::Primitive(PrimitiveType::Int32))) return nullptr;
    return m;
}

}  // namespace

ClassObject MakeStringIntDictionary(std::span<const std::pair<std::string, int32_t>> entries) {
    ClassObject dictionary;
    dictionary.className = kStringIntDictionaryClass;
    dictionary.members.push_back(Int32Member("Version", static_cast<int32_t>(entries.size())));
    ClassObject comparer;
    comparer.className = kStringComparerClass;
    dictionary.members.push_back(
        Member{"Comparer", Value(std::move(comparer)), TypeSpec::SystemClass(std::string(kStringComparerClass))});
    dictionary.members.push_back(Int32Member("HashSize", HashSizeAfterAdds(entries.size())));
    // An empty dictionary ends here with three members; ReadStringIntDictionary accepts it because
    // it returns on a hash size of 0 before it looks for the pairs.
    if (entries.empty()) return dictionary;

    ArrayObject pairs;
    pairs.elementType = TypeSpec::SystemClass(std::string(kStringIntPairClass));
    pairs.elements.reserve(entries.size());
    // The views point into the caller's entries, which outlive this set.
    std::unordered_set<std::string_view> keys;
    for (const auto& [key, value] : entries) {
        if (!keys.insert(key).second) {
            throw std::invalid_argument("nrbf: dictionary key '" + key + "' given twice");
        }
        ClassObject pair;
        pair.className = kStringIntPairClass;
        // KeyValuePair is a struct, so each pair is marked as a value type.
        pair.valueType = true;
        pair.members.push_back(Member{"key", Value(key), TypeSpec::String()});
        pair.members.push_back(Int32Member("value", value));
        pairs.elements.emplace_back(std::move(pair));
    }
    dictionary.members.push_back(Member{"KeyValuePairs", Value(std::move(pairs)),
                                        TypeSpec::SystemClass(std::string(kStringIntPairClass) + "[]")});
    return dictionary;
}

std::optional<StringIntEntries> ReadStringIntDictionary(const ClassObject& dictionary) {
    // A system class carries no library name, so an object with one is not the runtime's
    // dictionary, whatever its class name.
    if (!dictionary.libraryName.empty()) return std::nullopt;
    const std::optional<SystemNames> names = NamesOfDictionary(dictionary.className);
    if (!names) return std::nullopt;
    const Member* hashSize = FindInt32(dictionary, "HashSize");
    const Member* comparer = dictionary.Find("Comparer");
    if (!FindInt32(dictionary, "Version") || !hashSize || !comparer || !ComparerFits(*comparer, *names))
        return std::nullopt;
    // Only the sign and zero matter: a positive hash size is not compared with the number of
    // pairs, nor is the version.
    const int32_t buckets = *hashSize->value.As<int32_t>();
    if (buckets < 0) return std::nullopt;
    if (buckets == 0) return StringIntEntries{};

    const Member* pairs = dictionary.Find("KeyValuePairs");
    const ArrayObject* array = pairs ? pairs->value.Array() : nullptr;
    // The pair type is checked twice, in the member's declaration and in the array's own element
    // type, because the stream states them independently.
    if (!array || !Declares(*pairs, TypeSpec::SystemClass(names->pair + "[]")) ||
        array->elementType != TypeSpec::SystemClass(names->pair))
        return std::nullopt;
    StringIntEntries entries;
    entries.reserve(array->elements.size());
    // These views point at the key texts inside the dictionary, not at the copies in entries.
    std::unordered_set<std::string_view> keys;
    for (const Value& element : array->elements) {
        const ClassObject* pair = element.Object();
        // A null element yields no object and is refused here. Exactly two members means that,
        // once key and value are found, there is nothing else in the pair.
        if (!pair || pair->className != names->pair || !pair->libraryName.empty() || pair->members.size() != 2)
            return std::nullopt;
        const Member* key = pair->Find("key");
        const std::string* text = key && Declares(*key, TypeSpec::String()) ? key->value.As<std::string>() : nullptr;
        const Member* value = FindInt32(*pair, "value");
        if (!text || !value || !keys.insert(*text).second) return std::nullopt;
        entries.emplace_back(*text, *value->value.As<int32_t>());
    }
    return entries;
}

}  // namespace engine::nrbf
