/*
 * Draws every number from one shared 256-bit state, so the order of calls decides what each caller
 * gets. Seeding expands one 64-bit value into that state and also keeps the value. Derived seeds
 * mix the kept value with a key and leave the state alone.
 */
#include "engine/core/random.h"

namespace engine::random {

namespace {
// xoshiro256**: small, fast, and the same sequence on every platform.
struct Generator {
    uint64_t s[4];
};

Generator& State() {
    static Generator g = [] {
        Generator gen{};
        return gen;
    }();
    return g;
}

uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

struct AutoSeed {
    AutoSeed() { Seed(0); }
} autoSeed;
}  // namespace

static uint64_t& RunSeed() {
    static uint64_t seed = 0;
    return seed;
}

void Seed(uint64_t seed) {
    RunSeed() = seed;
    Generator& g = State();
    // SplitMix advances its argument, so the four words differ and cannot all be zero, a state
    // this generator never leaves.
    for (auto& word : g.s) word = SplitMix(seed);
}

uint64_t NextBits() {
    Generator& g = State();
    const uint64_t result = Rotl(g.s[1] * 5, 7) * 9;
    const uint64_t t = g.s[1] << 17;
    g.s[2] ^= g.s[0];
    g.s[3] ^= g.s[1];
    g.s[1] ^= g.s[2];
    g.s[0] ^= g.s[3];
    g.s[2] ^= t;
    g.s[3] = Rotl(g.s[3], 45);
    return result;
}

uint64_t DerivedSeed(std::string_view key) {
    uint64_t hash = 0xcbf29ce484222325ull;  // FNV-1a
    for (char c : key) hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
    uint64_t x = RunSeed() ^ hash;
    return SplitMix(x);
}

// The top 24 bits fit a float exactly, so the largest result is 16777215/16777216, just under 1.
float Value() { return static_cast<float>(NextBits() >> 40) * (1.0f / 16777216.0f); }

int32_t Range(int32_t minInclusive, int32_t maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // Taken in 64 bits because the full int32_t range would overflow. For 3 and 7 the span is 4,
    // giving 3 to 6.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    return static_cast<int32_t>(minInclusive + static_cast<int64_t>(NextBits() % span));
}

float Range(float min, float max) { return min + (max - min) * Value(); }

}  // namespace engine::random
