/*
 * Forwards the static clock calls to the current engine's TimeState and stores nothing itself, so
 * a setter's value is what the next getter returns.
 */
#include "engine/core/time.h"

#include <algorithm>

#include "engine/core/engine.h"

namespace engine {

namespace {
TimeState& T() { return Engine::Current().GetTime(); }
}  // namespace

float Time::DeltaTime() {
    const TimeState& t = T();
    return t.inFixedStep ? t.fixedDeltaTime : t.deltaTime;
}
float Time::UnscaledDeltaTime() { return T().unscaledDeltaTime; }
float Time::FixedDeltaTime() { return T().fixedDeltaTime; }
// The floor keeps the step above zero: 0 or a negative length is stored as 0.0001 seconds.
void Time::SetFixedDeltaTime(float seconds) { T().fixedDeltaTime = std::max(0.0001f, seconds); }
float Time::TimeScale() { return T().timeScale; }
void Time::SetTimeScale(float scale) { T().timeScale = std::max(0.0f, scale); }
float Time::TimeSinceStart() { return static_cast<float>(T().time); }
float Time::UnscaledTimeSinceStart() { return static_cast<float>(T().unscaledTime); }
uint64_t Time::FrameCount() { return T().frameCount; }
int32_t Time::TargetFrameRate() { return T().targetFrameRate; }
void Time::SetTargetFrameRate(int32_t framesPerSecond) { T().targetFrameRate = framesPerSecond; }
const TimeState& Time::State() { return T(); }

namespace detail {
// Keeps the double precision that TimeSinceStart gives up in its cast to float.
double ScaledClock() { return T().time; }
double UnscaledClock() { return T().unscaledTime; }
}  // namespace detail

}  // namespace engine
