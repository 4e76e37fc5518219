#pragma once
// List and sequence helpers. Lists are std::vector; elements that stand for scene objects or
// components are pointers (raw, Ref<T> or smart), shared and never copied.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <ranges>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/random.h"

namespace Core {

namespace detail {

// The address of the whole object, so a pointer to a base and one to the object compare equal.
template <class T>
const void* Identity(const T* p) {
    if constexpr (std::is_polymorphic_v<T>) {
        return p ? dynamic_cast<const void*>(p) : nullptr;
    } else {
        return p;
    }
}
template <class T>
const void* Identity(const engine::Ref<T>& r) {
    return Identity(r.Get());
}
template <class T>
const void* Identity(const std::shared_ptr<T>& p) {
    return Identity(p.get());
}
template <class T>
const void* Identity(const std::unique_ptr<T>& p) {
    return Identity(p.get());
}

[[noreturn]] inline void ThrowEmpty(const char* operation) {
    throw std::out_of_range(std::string(operation) + ": the list is empty");
}

}  // namespace detail

class CollectionHelper {
public:
    // Identity, not value equality: true only when an element points at `queriedItem` itself.
    template <std::ranges::input_range R, class Q>
    static bool Contains(const R& sequence, const Q* queriedItem) {
        const void* wanted = detail::Identity(queriedItem);
        for (const auto& element : sequence)
            if (detail::Identity(element) == wanted) return true;
        return false;
    }

    template <std::ranges::input_range R>
    static std::vector<std::ranges::range_value_t<R>> ToList(const R& sequence) {
        return std::vector<std::ranges::range_value_t<R>>(std::ranges::begin(sequence), std::ranges::end(sequence));
    }

    template <std::ranges::input_range R>
    static std::unordered_set<std::ranges::range_value_t<R>> ToHashSet(const R& sequence) {
        return std::unordered_set<std::ranges::range_value_t<R>>(std::ranges::begin(sequence),
                                                                 std::ranges::end(sequence));
    }

    template <std::ranges::input_range R, class F>
    static void ForEach(const R& sequence, F&& handler) {
        for (const auto& element : sequence) handler(element);
    }

    template <class T>
    static std::vector<T> Copy(const std::vector<T>& list) {
        return list;
    }

    // Uses the engine's shared generator. Throws std::out_of_range on an empty list.
    template <class T>
    static T GetRandomItem(const std::vector<T>& list) {
        if (list.empty()) detail::ThrowEmpty("GetRandomItem");
        const auto index = engine::random::Range(0, static_cast<int32_t>(list.size()));
        return list[static_cast<size_t>(index)];
    }

    // The pick by which progression counters wrap around their lists: index % count. Counters
    // are 0 or more: throws std::out_of_range on an empty list or any negative index.
    template <class T>
    static T GetModularItem(const std::vector<T>& list, int32_t index) {
        if (list.empty()) detail::ThrowEmpty("GetModularItem");
        if (index < 0) throw std::out_of_range("GetModularItem: index " + std::to_string(index) + " is negative");
        return list[static_cast<size_t>(index) % list.size()];
    }

    // Throws std::out_of_range on an empty list.
    template <class T>
    static T GetLast(const std::vector<T>& list) {
        if (list.empty()) detail::ThrowEmpty("GetLast");
        return list.back();
    }

    // Each element converted to a T2*, in order; an element that is not a T2 becomes nullptr.
    template <class T2, class T>
    static std::vector<T2*> Cast(const std::vector<T*>& list) {
        std::vector<T2*> out;
        out.reserve(list.size());
        for (T* element : list) out.push_back(dynamic_cast<T2*>(element));
        return out;
    }
};

}  // namespace Core
