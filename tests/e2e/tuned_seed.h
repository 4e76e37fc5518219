#pragma once

#include <cstdint>

namespace e2e {
// The seed the tap scripts under content/scripts/ are tuned for: the figure's legs fling at random
// on every kick, so a script plays a level the same way only under the same seed.
inline constexpr uint64_t kSeed = 8;
}  // namespace e2e
