#pragma once
// The one random generator of a run. Seeded by the engine, so a seeded run repeats exactly.

#include <cstdint>
#include <string_view>

namespace engine::random {

void Seed(uint64_t seed);
// Uniform in [0, 1).
float Value();
// Uniform integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
int32_t Range(int32_t minInclusive, int32_t maxExclusive);
// Uniform float in [min, max].
float Range(float min, float max);
uint64_t NextBits();
// A seed for a stream of its own (particles, say), made from the run's seed and `key` without
// drawing from the shared sequence: what game logic draws stays the same whoever else exists.
uint64_t DerivedSeed(std::string_view key);

}  // namespace engine::random
