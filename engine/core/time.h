#pragma once
// Frame and physics-step time of the running engine. Seconds, as 32-bit floats.

#include <cstdint>

namespace engine {

struct TimeState {
    float deltaTime = 0.0f;          // scaled length of the current frame
    float unscaledDeltaTime = 0.0f;  // real length of the current frame
    float fixedDeltaTime = 0.02f;    // length of one physics step (scaled)
    float timeScale = 1.0f;
    double time = 0.0;          // scaled time since start, at the start of this frame
    double unscaledTime = 0.0;  // unscaled time since start
    double fixedTime = 0.0;     // scaled time of the latest physics step
    uint64_t frameCount = 0;
    bool inFixedStep = false;
    // Frames per second the window's loop aims at; 0 or less leaves its own pacing (vsync or
    // its default cap). Headless runs step a fixed frame time and ignore it.
    int32_t targetFrameRate = -1;
};

// Static access to the current engine's clock; valid while an Engine exists.
class Time {
public:
    // Inside FixedUpdate and the physics step this is the fixed step length.
    static float DeltaTime();
    static float UnscaledDeltaTime();
    static float FixedDeltaTime();
    static void SetFixedDeltaTime(float seconds);
    static float TimeScale();
    // Clamped to 0 or more: a negative scale would run time backwards.
    static void SetTimeScale(float scale);
    static float TimeSinceStart();
    static float UnscaledTimeSinceStart();
    static float RealtimeSinceStartup() { return UnscaledTimeSinceStart(); }
    static uint64_t FrameCount();
    static int32_t TargetFrameRate();
    static void SetTargetFrameRate(int32_t framesPerSecond);
    static const TimeState& State();
};

}  // namespace engine
