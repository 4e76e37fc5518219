#pragma once
// Development and set-up aids: a frame-rate limiter and stress tester, a log kept on an object, a
// speed follower test, a marker sphere, a name tag that faces the camera, an executor that sets
// fog and sky, and a particle emitter that emits only while tagged colliders are near.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "engine/render/render_settings.h"
#include "game/framework/executor.h"
#include "game/utility/speed_calculator.h"

namespace engine::render {
class Camera;
class ParticleSystem;
}  // namespace engine::render

namespace Core {

// On its first frame asks the engine for targetFrameRate frames per second (setTargetFrameRate),
// and with testRandom keeps switching, every 2 seconds, between a target in 150..300 and one in
// 15..60.
class FrameRateTester : public engine::Component {
public:
    bool setTargetFrameRate = false;
    int32_t targetFrameRate = 30;
    bool testRandom = false;

protected:
    void Start() override;

private:
    void SetFrameRate();
    engine::Routine IE_TestRandom();
};

// A log kept on the object for a developer to read in a debugger or the overlay. Records nothing
// in a release build (DevelopmentSettingsHolder::IsDevelopment is false).
class ObjectBasedLogger : public engine::Component {
public:
    struct LogData {
        std::string log;
        float time = 0.0f;  // game seconds since start when recorded
    };

    std::vector<LogData> logs;

    void Log(std::string_view log);
    // A null text is recorded as the empty text.
    void Log(const char* log) { Log(std::string_view(log ? log : "")); }
    void Clear() { logs = {}; }
};

// Moves its object along its own forward axis at the speed its SpeedCalculator follows (metres
// per second), to try a calculator's settings by eye.
class SpeedTest : public engine::Component {
public:
    ::Core::SpeedCalculator SpeedCalculator;

protected:
    void Update() override;
};

// A marker sphere that content may carry; the game draws nothing and keeps the fields.
class CustomGizmo : public engine::Component {
public:
    bool hide = false;
    bool onlyOnSelected = false;
    float radius = 1.0f;
    engine::Vec4 color{0.0f, 0.0f, 0.0f, 1.0f};
};

// Keeps its place relative to offsetTarget (the offset it had on its first frame) and turns its
// forward axis to the main camera every frame.
class AINameTag : public engine::Component {
public:
    engine::Ref<engine::Object> offsetTarget;

protected:
    void Start() override;
    void Update() override;

private:
    engine::Ref<engine::render::Camera> _camera;
    engine::Vec3 _offset{0.0f};
};

// Sets the scene fog (when `fog`) and the sky (when `changeSkybox`) at its executeTime. The sky
// this renderer draws is a gradient, so the sky material is a SkyGradient. A clear `fog` leaves
// the fog as it is: this never switches fog off.
class EnvironmentSettingsSetter : public TimeBasedExecutor {
public:
    bool fog = false;
    float fogDensity = 0.01f;
    engine::Vec4 fogColor{0.5f, 0.5f, 0.5f, 1.0f};
    engine::render::FogMode fogMode = engine::render::FogMode::ExponentialSquared;
    bool changeSkybox = false;
    engine::render::SkyGradient skybox;

    void Execute() override;
};

// Switches its own particle system's emission on while a collider of layerMask whose object has
// one of tagValuesToCheck overlaps the sphere of `radius` around checkTransform, and off
// otherwise. Particles already emitted live on.
class ParticleFilterer : public engine::Component {
public:
    int32_t layerMask = -1;
    std::vector<std::string> tagValuesToCheck;
    float radius = 0.2f;                         // metres
    engine::Ref<engine::Object> checkTransform;  // the own object when not set

protected:
    void Start() override;
    void Update() override;

private:
    engine::Ref<engine::render::ParticleSystem> _particleSystem;
};

}  // namespace Core
