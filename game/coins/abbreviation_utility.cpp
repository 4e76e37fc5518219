/*
 * Formats floats as text for counters. AbbreviateNumber peels off billions, then millions,
 * carrying the remainder down, and ends with a thousands part whose decimals are cut, not rounded.
 * Numbers below 1000 go straight to GeneralText, which also serves callers that need a plain
 * number.
 */
#include "game/coins/abbreviation_utility.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <iterator>

namespace Core {

namespace {

std::string Digits(double whole) {
    char buffer[48];
    // Callers pass whole values, so "%.0f" rounds nothing. The largest float has 39 digits and
    // fits the buffer.
    std::snprintf(buffer, sizeof buffer, "%.0f", whole);
    return buffer;
}

// The first two decimals of `value` rounded to 7 significant digits, read from its decimal text so
// no binary fraction turns .35 into 34.
int32_t Hundredths(float value) {
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%.7g", static_cast<double>(value));
    const std::string text = buffer;
    const size_t point = text.find('.');
    if (point == std::string::npos || text.find('e') != std::string::npos) return 0;
    int32_t hundredths = 0;
    // A missing digit counts as 0, so "1.5" gives 50 and not 5.
    for (size_t i = point + 1; i < point + 3; ++i) hundredths = hundredths * 10 + (i < text.size() ? text[i] - '0' : 0);
    return hundredths;
}

}  // namespace

std::string GeneralText(float value) {
    // Infinities, NaN and whole values from 1e15 up fall through to to_chars.
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15f)
        return Digits(static_cast<double>(value));
    char buffer[48];
    const auto result = std::to_chars(std::begin(buffer), std::end(buffer), value);
    return std::string(buffer, result.ptr);
}

const std::map<int32_t, std::string>& AbbreviationUtility::Abbreviations() {
    static const std::map<int32_t, std::string> abbreviations = {{1000, "k"}, {1000000, "M"}, {1000000000, "B"}};
    return abbreviations;
}

std::string AbbreviationUtility::AbbreviateNumber(float number) {
    if (number < 1000.0f) return GeneralText(number);

    const auto& abbreviations = Abbreviations();
    std::string text;
    // Largest key first, stopping before "k". For 1234567, "M" fits once and leaves 234567, which
    // becomes 234.567 thousands and ends the text as "234.56k".
    for (auto entry = abbreviations.rbegin(); entry != std::prev(abbreviations.rend()); ++entry) {
        const float key = static_cast<float>(entry->first);
        if (std::fabs(number) < key) continue;
        const float count = std::floor(number / key);
        text += Digits(count) + entry->second + " ";
        number -= key * count;
    }
    if (number < 1.0f) return text;

    // The remainder may be under 1000: 1000500 leaves 500, which reads "1M 0.50k".
    const auto& first = *abbreviations.begin();
    number /= static_cast<float>(first.first);
    text += Digits(std::floor(number));
    const int32_t hundredths = Hundredths(number);
    if (hundredths >= 2) {
        char decimals[16];
        std::snprintf(decimals, sizeof decimals, ".%02d", static_cast<int>(hundredths));
        text += decimals;
    }
    return text + first.second;
}

}  // namespace Core
