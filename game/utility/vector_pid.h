#pragma once
// A three-axis PID controller: each axis of the output is P x error + I x accumulated error +
// D x error change per second.

#include "engine/core/math.h"

namespace Core {

class VectorPid {
public:
    float pFactor, iFactor, dFactor;
    engine::Vec3 integral{0.0f};  // kept for the controller's whole life
    engine::Vec3 lastError{0.0f};

    VectorPid(float pFactor, float iFactor, float dFactor) : pFactor(pFactor), iFactor(iFactor), dFactor(dFactor) {}

    // `timeFrame` seconds since the previous update; 0 divides by zero (the derivative turns
    // infinite or NaN), as the controller has no rate to take.
    engine::Vec3 Update(engine::Vec3 currentError, float timeFrame) {
        integral += currentError * timeFrame;
        const engine::Vec3 derivative = (currentError - lastError) / timeFrame;
        lastError = currentError;
        return currentError * pFactor + integral * iFactor + derivative * dFactor;
    }
};

}  // namespace Core
