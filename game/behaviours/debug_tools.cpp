/*
 * Small helpers driven by fields that are set beforehand. In the name tag and the particle filter,
 * Start prepares what Update reuses each frame, so Update relies on Start having run. Both report
 * a missing reference once from Start, and their Update then skips the work that needs it. The
 * logger and the fog and sky setter act only when called.
 */
#include "game/behaviours/debug_tools.h"

#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "engine/render/particles.h"
#include "game/framework/development_settings.h"
#include "game/framework/setup_problem.h"
#include "game/utility/component_utilities.h"
#include "game/utility/look_rotation.h"

namespace Core {

void FrameRateTester::Start() {
    if (setTargetFrameRate) SetFrameRate();
    if (testRandom) StartRoutine(IE_TestRandom());
}

void FrameRateTester::SetFrameRate() { engine::Time::SetTargetFrameRate(targetFrameRate); }

engine::Routine FrameRateTester::IE_TestRandom() {
    for (;;) {
        // With Value() at 0.5 this gives 225, and the lower range further down gives 37.5, which
        // the cast cuts to 37. The result overwrites the public field, so the configured rate is
        // lost once the test runs.
        targetFrameRate = static_cast<int32_t>(150.0f + engine::random::Value() * 150.0f);
        SetFrameRate();
        co_await engine::Seconds(2.0f);
        targetFrameRate = static_cast<int32_t>(15.0f + engine::random::Value() * 45.0f);
        SetFrameRate();
        co_await engine::Seconds(2.0f);
    }
}

void ObjectBasedLogger::Log(std::string_view log) {
    if (!DevelopmentSettingsHolder::IsDevelopment()) return;
    logs.push_back(LogData{std::string(log), engine::Time::TimeSinceStart()});
}

void SpeedTest::Update() {
    // Advanced before the move, so this frame's speed is used: 3 units per second over a 0.02 s
    // frame moves 0.06.
    SpeedCalculator.Update();
    engine::Object& self = Owner();
    self.SetPosition(self.Position() + self.Forward() * (SpeedCalculator.CurrentValue() * engine::Time::DeltaTime()));
}

void AINameTag::Start() {
    // The offset runs from tag to target. With the target at x = 5 and the tag at x = 3 it is 2;
    // Update subtracts it, so a target at x = 9 puts the tag at 7.
    if (engine::Object* target = offsetTarget.Get())
        _offset = target->Position() - Owner().Position();
    else
        ReportSetupProblem(*this, "offsetTarget", "is not set; the tag stays where it is");
}

void AINameTag::Update() {
    engine::Object& self = Owner();
    if (engine::Object* target = offsetTarget.Get()) self.SetPosition(target->Position() - _offset);
    // Looked up until one is found, then kept while it lives.
    if (!_camera) _camera = engine::Ref<engine::render::Camera>(engine::render::Camera::Main());
    // Turned after the move, so the direction starts from the tag's new place.
    if (engine::render::Camera* camera = _camera.Get())
        self.SetRotation(LookRotation(camera->Owner().Position() - self.Position()));
}

void EnvironmentSettingsSetter::Execute() {
    engine::render::RenderSettings& settings = engine::render::RenderSettings::Current();
    if (fog) {
        settings.fog = true;
        settings.fogDensity = fogDensity;
        settings.fogColor = fogColor;
        settings.fogMode = fogMode;
    }
    if (changeSkybox) settings.sky = skybox;
}

void ParticleFilterer::Start() {
    _particleSystem =
        engine::Ref<engine::render::ParticleSystem>(Owner().GetComponent<engine::render::ParticleSystem>());
    if (!_particleSystem) ReportSetupProblem(*this, "needs a ParticleSystem on its own object");
    if (!checkTransform) checkTransform = engine::Ref<engine::Object>(&Owner());
}

void ParticleFilterer::Update() {
    engine::render::ParticleSystem* particles = _particleSystem.Get();
    engine::physics::PhysicsWorld* world = engine::physics::PhysicsWorld::Current();
    // Emission keeps its last state here, since nothing can be tested.
    if (!particles || !world) return;
    // A destroyed centre falls back to the own object rather than stopping the filter.
    const engine::Object& centre = checkTransform ? *checkTransform : Owner();
    for (engine::physics::Collider* collider : world->OverlapSphere(centre.Position(), radius, layerMask)) {
        if (ComponentUtilities::CompareTags(*collider, tagValuesToCheck)) {
            // One match settles it; with no overlap or no matching tag the loop runs out and
            // emission goes off.
            particles->emissionEnabled = true;
            return;
        }
    }
    particles->emissionEnabled = false;
}

}  // namespace Core
