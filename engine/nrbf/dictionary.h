#pragma once
// The runtime's serialized form of Dictionary<string, int>: a system class with the members
// "Version", "Comparer", "HashSize" and "KeyValuePairs", the pairs as an array of structs.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/nrbf/value.h"

namespace engine::nrbf {

using StringIntEntries = std::vector<std::pair<std::string, int32_t>>;

inline constexpr std::string_view kStringIntDictionaryClass =
    "System.Collections.Generic.Dictionary`2[[System.String, mscorlib, Version=4.0.0.0, Culture=neutral, "
    "PublicKeyToken=b77a5c561934e089],[System.Int32, mscorlib, Version=4.0.0.0, Culture=neutral, "
    "PublicKeyToken=b77a5c561934e089]]";
inline constexpr std::string_view kStringComparerClass =
    "System.Collections.Generic.GenericEqualityComparer`1[[System.String, mscorlib, Version=4.0.0.0, "
    "Culture=neutral, PublicKeyToken=b77a5c561934e089]]";
inline constexpr std::string_view kStringIntPairClass =
    "System.Collections.Generic.KeyValuePair`2[[System.String, mscorlib, Version=4.0.0.0, Culture=neutral, "
    "PublicKeyToken=b77a5c561934e089],[System.Int32, mscorlib, Version=4.0.0.0, Culture=neutral, "
    "PublicKeyToken=b77a5c561934e089]]";

// The dictionary the runtime gets by adding `entries` in order to a new one, as it serializes it:
// the version counts the adds, the hash size is its bucket count then. With no entries the hash
// size is 0 and there is no "KeyValuePairs" member. Throws std::invalid_argument on a repeated key,
// which the runtime would refuse when reading.
ClassObject MakeStringIntDictionary(std::span<const std::pair<std::string, int32_t>> entries);

// The entries in stored order, or none when `dictionary` is not that form or the runtime would
// refuse it: another class, a missing member, a null or repeated key, a value that is not an int32,
// a system type (the dictionary, its pairs, its comparer) named other than the runtime's versions
// name it, or a member declared as another type.
// As the runtime does, a hash size of 0 reads as empty whatever else is there.
std::optional<StringIntEntries> ReadStringIntDictionary(const ClassObject& dictionary);

}  // namespace engine::nrbf
