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
// One of four kinds (0 to 3), each with an update of its own, as the mixed engine case has.
std::unique_ptr<PlainBase> MakePlainKind(int kind);

}  // namespace bench
