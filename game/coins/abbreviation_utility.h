#pragma once
// Large numbers in short form for the coin counters: 1234567 reads "1M 234.56k".

#include <cstdint>
#include <map>
#include <string>

namespace Core {

class AbbreviationUtility {
public:
    AbbreviationUtility() = delete;

    // Key to suffix, ascending by key. The first entry ("k") only ever ends a text.
    static const std::map<int32_t, std::string>& Abbreviations();

    // Below 1000 (negatives too): the number's general text form. Otherwise each of "B" and "M"
    // that fits, as "<count><suffix> ", then what is left in thousands with two truncated decimals
    // ("1.50k"); the decimals are left out when they are below .02, and the whole "k" part when
    // less than 1 is left (the text then ends with the blank: "2M ").
    static std::string AbbreviateNumber(float number);
};

// The general text form of a 32-bit float: whole values as plain digits ("600"), others in the
// shortest form that reads back as the same float ("12.5").
std::string GeneralText(float value);

}  // namespace Core
