/*
 * Builds the baseline's items, whose updates repeat the arithmetic of the frame benchmark's engine
 * components, so changing one side alone would skew the ratio.
 */
#include "bench/core/plain_loop.h"

namespace bench {

namespace {

struct PlainSpinner final : PlainBase {
    float angle = 0.0f;
    void Update() override { angle += 0.5f; }
};

struct PlainMover final : PlainBase {
    float x = 0.0f, v = 1.0f;
    void Update() override { x += v * 0.016f; }
};

struct PlainCounter final : PlainBase {
    int frames = 0;
    void Update() override { ++frames; }
};

struct PlainBlinker final : PlainBase {
    float t = 0.0f;
    bool on = false;
    void Update() override {
        t += 0.016f;
        // First true on the 32nd update (31 * 0.016 = 0.496, 32 * 0.016 = 0.512).
        on = t > 0.5f;
    }
};

}  // namespace

std::unique_ptr<PlainBase> MakePlainSpinner() { return std::make_unique<PlainSpinner>(); }

std::unique_ptr<PlainBase> MakePlainKind(int kind) {
    switch (kind) {
        case 1: return std::make_unique<PlainMover>();
        case 2: return std::make_unique<PlainCounter>();
        case 3: return std::make_unique<PlainBlinker>();
        // Takes kind 0 and anything outside 1 to 3, so no kind yields null.
        default: return std::make_unique<PlainSpinner>();
    }
}

}  // namespace bench
