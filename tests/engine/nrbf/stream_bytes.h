#pragma once
// Hand-written streams for the tests: hex for the fixed fields, text for names.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/nrbf/dictionary.h"

namespace nrbf_test {

using Bytes = std::vector<uint8_t>;

// A code library as a save file names the one its classes come from.
inline constexpr std::string_view kGameLibrary = "pillowhop, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

// "00 01 0a" -> {0x00, 0x01, 0x0a}; spaces are ignored.
inline Bytes Hex(std::string_view hex) {
    Bytes out;
    int high = -1;
    for (char c : hex) {
        if (c == ' ') continue;
        int v = c >= '0' && c <= '9'   ? c - '0'
                : c >= 'a' && c <= 'f' ? c - 'a' + 10
                : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                       : -1;
        if (v < 0) throw std::invalid_argument("bad hex digit");
        if (high < 0) {
            high = v;
        } else {
            out.push_back(static_cast<uint8_t>(high * 16 + v));
            high = -1;
        }
    }
    if (high >= 0) throw std::invalid_argument("odd number of hex digits");
    return out;
}

// The bytes of the text alone.
inline Bytes Raw(std::string_view text) { return Bytes(text.begin(), text.end()); }

// A short length-prefixed text: one length byte, so only below 128 bytes.
inline Bytes Short(std::string_view text) {
    if (text.size() >= 128) throw std::invalid_argument("Short() takes texts below 128 bytes");
    Bytes out{static_cast<uint8_t>(text.size())};
    out.insert(out.end(), text.begin(), text.end());
    return out;
}

inline Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Header with root id 1 and header id -1, as the runtime writes it.
inline Bytes Header() { return Hex("00 01000000 FFFFFFFF 01000000 00000000"); }
// The game library as id 2.
inline Bytes GameLibrary() { return Cat({Hex("0C 02000000"), Short(kGameLibrary)}); }

// A Core.CoreProgressionsSaveData holding {"coreA": 2, "coreB": 5}, written out from the record
// layout of the format and the shape the runtime gives a Dictionary<string,int> built by two adds.
inline Bytes RuntimeProgressionsStream() {
    using namespace engine::nrbf;
    static_assert(kStringIntDictionaryClass.size() == 225);
    static_assert(kStringComparerClass.size() == 146);
    static_assert(kStringIntPairClass.size() == 227);
    Bytes dictionaryName = Cat({Hex("E1 01"), Raw(kStringIntDictionaryClass)});
    Bytes comparerName = Cat({Hex("92 01"), Raw(kStringComparerClass)});
    Bytes pairName = Cat({Hex("E3 01"), Raw(kStringIntPairClass)});
    Bytes pairArrayName = Cat({Hex("E5 01"), Raw(kStringIntPairClass), Raw("[]")});
    return Cat({
        Header(),
        GameLibrary(),
        // root, id 1: one member of a system class, referring to id 3
        Hex("05 01000000"),
        Short("Core.CoreProgressionsSaveData"),
        Hex("01000000"),
        Short("coreProgressions"),
        Hex("03"),
        dictionaryName,
        Hex("02000000"),
        Hex("09 03000000"),
        // the dictionary, id 3
        Hex("04 03000000"),
        dictionaryName,
        Hex("04000000"),
        Short("Version"),
        Short("Comparer"),
        Short("HashSize"),
        Short("KeyValuePairs"),
        Hex("00 03 00 03"),
        Hex("08"),
        comparerName,
        Hex("08"),
        pairArrayName,
        Hex("02000000"),  // Version: two adds
        Hex("09 04000000"),
        Hex("03000000"),  // HashSize: three buckets
        Hex("09 05000000"),
        // the comparer, id 4: no members
        Hex("04 04000000"),
        comparerName,
        Hex("00000000"),
        // the pairs, id 5: a single-dimension array of a system struct, two elements
        Hex("07 05000000 00 01000000 02000000 03"),
        pairName,
        // first pair inline with its metadata, with a negative id as structs get
        Hex("04 FAFFFFFF"),
        pairName,
        Hex("02000000"),
        Short("key"),
        Short("value"),
        Hex("01 00 08"),
        Hex("06 07000000"),
        Short("coreA"),
        Hex("02000000"),
        // the second pair points at the first one's metadata
        Hex("01 F8FFFFFF FAFFFFFF"),
        Hex("06 09000000"),
        Short("coreB"),
        Hex("05000000"),
        Hex("0B"),
    });
}

}  // namespace nrbf_test
