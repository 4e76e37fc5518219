#pragma once
// The baseline's items, made in a translation unit of their own: the loop that calls them sees only
// the base class, so the compiler cannot turn the virtual call into an inlined add.

#include <memory>

namespace bench {

struct PlainBase {
    virtual ~PlainBase() = default;
    virtual void Update() = 0;
};

std::unique_ptr<PlainBase> MakePlainSpinner();

}  // namespace bench
