/*
 * Keeps the concrete item behind a factory, so callers hold only a base pointer.
 */
#include "bench/core/plain_loop.h"

namespace bench {

namespace {

// The same add as the engine benchmark's component, so the two loops differ only in what surrounds
// the call.
struct PlainSpinner final : PlainBase {
    float angle = 0.0f;
    void Update() override { angle += 0.5f; }
};

}  // namespace

std::unique_ptr<PlainBase> MakePlainSpinner() { return std::make_unique<PlainSpinner>(); }

}  // namespace bench
