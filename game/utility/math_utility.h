#pragma once

#include <cmath>

namespace Core {

class MathUtility {
public:
    // Strictly less: a difference equal to `error` is not equal.
    static bool IsEqual(float a, float b, float error) { return std::fabs(a - b) < error; }
};

}  // namespace Core
