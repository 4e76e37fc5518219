#pragma once
// A uniformly random declared value of an enumeration.
//
// C++ cannot list an enumeration's values, so each enumeration that RandomEnum is used with
// registers them where it is declared, by specialising EnumValues:
//
//   enum class ScreenCode : int32_t { GamePlay = 0, Success = 1, Fail = 2 };
//   template <> struct Core::EnumValues<ScreenCode> {
//       static constexpr std::array values{ScreenCode::GamePlay, ScreenCode::Success, ScreenCode::Fail};
//   };

#include <algorithm>
#include <concepts>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "engine/core/random.h"

namespace Core {

template <class E>
struct EnumValues;  // specialise with `static constexpr std::array<E, N> values`

template <class E>
concept RegisteredEnum = std::is_enum_v<E> && requires {
    { EnumValues<E>::values.size() } -> std::convertible_to<std::size_t>;
    requires EnumValues<E>::values.size() > 0;
};

template <RegisteredEnum T>
class RandomEnum {
public:
    // Draws from the engine's shared generator.
    static T Get() {
        const std::vector<T>& values = Values();
        return values[static_cast<size_t>(engine::random::Range(0, static_cast<int32_t>(values.size())))];
    }

    // Built on first use and kept for the run. Listed in ascending order of the values read as
    // unsigned numbers (how a runtime lists an enumeration), so the order of registration does not
    // change which value a seeded run draws. Aliased values stay, each as often as registered.
    static const std::vector<T>& Values() {
        static const std::vector<T> values = [] {
            std::vector<T> list(EnumValues<T>::values.begin(), EnumValues<T>::values.end());
            using U = std::make_unsigned_t<std::underlying_type_t<T>>;
            std::stable_sort(list.begin(), list.end(), [](T a, T b) { return static_cast<U>(a) < static_cast<U>(b); });
            return list;
        }();
        return values;
    }
};

}  // namespace Core
