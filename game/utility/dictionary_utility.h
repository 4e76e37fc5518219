#pragma once

#include <utility>

namespace Core {

class DictionaryUtility {
public:
    // Replaces the value of a present key, otherwise adds the pair. Works on std::map and
    // std::unordered_map alike.
    template <class Map, class K, class V>
    static void SetOrAdd(Map& dictionary, K&& key, V&& value) {
        dictionary.insert_or_assign(std::forward<K>(key), std::forward<V>(value));
    }
};

}  // namespace Core
