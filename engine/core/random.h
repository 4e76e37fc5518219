#pragma once
// The one random generator of a run. Seeded by the engine, so a seeded run repeats exactly.

#include <cstdint>

namespace engine::random {

void Seed(uint64_t seed);
// Uniform in [0, 1).
float Value();
// Uniform integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
int32_t Range(int32_t minInclusive, int32_t maxExclusive);
// Uniform float in [min, max].
float Range(float min, float max);
uint64_t NextBits();

}  // namespace engine::random
