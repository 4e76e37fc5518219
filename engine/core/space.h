#pragma once
// The two coordinate spaces an operation on a transform can work in.

#include <cstdint>

namespace engine {

enum class Space : int32_t {
    World = 0,
    Self = 1,  // the object's local space, relative to its parent
};

}  // namespace engine
