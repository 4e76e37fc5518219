/*
 * Drives small debugging and scenery behaviours through a real engine with input and physics, and
 * checks what they leave in shared state, other components or object transforms. A test adds the
 * behaviour, sets its fields, steps frames of 0.02 s and reads the effect. Several effects appear
 * a frame after their cause, because physics steps and behaviour updates have their order within a
 * frame, so the frame counts matter. Render settings, the target frame rate and the development
 * settings live outside the engine object and can outlast a test.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <memory>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/input/input_source.h"
#include "engine/input/input_system.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/particles.h"
#include "engine/render/render_settings.h"
#include "game/behaviours/debug_tools.h"
#include "game/behaviours/tap_torque.h"
#include "game/framework/development_settings.h"

namespace {

using engine::Object;
using engine::Vec3;
using engine::Vec4;
namespace physics = engine::physics;
namespace render = engine::render;
// Fifty such frames make one second, which the frame counts in these tests rely on.
constexpr float kStep = 0.02f;

// A touch goes down in the next frame only.
class TapInput : public engine::input::InputSource {
public:
    bool tap = false;
    void BuildFrame(const engine::input::FrameInfo&, engine::input::InputState& state) override {
        // Emptied first, so that a touch pushed for an earlier frame cannot be seen as beginning
        // again.
        state.touches.clear();
        if (tap) state.touches.push_back({0, engine::Vec2(10, 10), engine::Vec2(0), engine::input::TouchPhase::Began});
        tap = false;
    }
};

// The capture is declared before the engine and is therefore destroyed after it, so it is still
// there while the engine shuts down.
struct DebugToolsTest : ::testing::Test {
    engine::log::Capture capture;
    engine::Engine engine;
    TapInput* input = nullptr;
    DebugToolsTest() {
        engine::log::SetPrinting(false);
        auto source = std::make_unique<TapInput>();
        // Taken before the move: the input system owns the source from then on, and the test keeps
        // this pointer just to request a tap.
        input = source.get();
        engine.AddSystem(std::make_unique<engine::input::InputSystem>()).SetSource(std::move(source));
        engine.AddSystem(std::make_unique<physics::PhysicsWorld>());
        engine.CreateScene("Level");
        // The settings are global, so they are reset here and again in the destructor to keep one
        // test's fog or sky out of the next.
        render::RenderSettings::Reset();
    }
    ~DebugToolsTest() override {
        render::RenderSettings::Reset();
        engine::log::SetPrinting(true);
    }
    void Frame(int count = 1) { engine.Frames(count, kStep); }
};

TEST_F(DebugToolsTest, TheFrameRateTesterSetsItsTargetAndTheRandomTestAlternatesEveryTwoSeconds) {
    auto& fixed = engine.CreateObject("Fixed").AddComponent<Core::FrameRateTester>();
    fixed.setTargetFrameRate = true;
    Frame();
    // The test sets just the flag; 30 is the component's own default target.
    EXPECT_EQ(engine::Time::TargetFrameRate(), 30);
    // Removed so that two testers do not compete for the one global target frame rate.
    engine.Destroy(fixed.Owner());

    // A fixed seed makes the drawn frame rates the same in each run.
    engine::random::Seed(7);
    auto& tester = engine.CreateObject("Random").AddComponent<Core::FrameRateTester>();
    tester.testRandom = true;
    // 10 frames of 0.02 s in each 0.2 s; sampled mid-way through each 2-second half.
    for (int half = 0; half < 6; ++half) {
        // One second into a two-second half, then one more second after the checks. Sampling in
        // the middle keeps a switch that falls a frame early or late from mattering.
        Frame(50);
        const int32_t target = engine::Time::TargetFrameRate();
        EXPECT_EQ(target, tester.targetFrameRate);
        if (half % 2 == 0) {
            EXPECT_GE(target, 150) << "half " << half;
            EXPECT_LT(target, 300) << "half " << half;
        } else {
            EXPECT_GE(target, 15) << "half " << half;
            EXPECT_LT(target, 60) << "half " << half;
        }
        Frame(50);
    }
}

TEST_F(DebugToolsTest, TheObjectLoggerRecordsTextAndTimeExceptInRelease) {
    Core::DevelopmentSettings settings;
    Core::DevelopmentSettingsHolder::Set(&settings);
    auto& logger = engine.CreateObject("Logger").AddComponent<Core::ObjectBasedLogger>();
    Frame(10);
    logger.Log("jumped");
    // The cast gives the null a type for the call. The logger still adds an entry for it, with
    // empty text.
    logger.Log(static_cast<const char*>(nullptr));
    ASSERT_EQ(logger.logs.size(), 2u);
    EXPECT_EQ(logger.logs[0].log, "jumped");
    EXPECT_EQ(logger.logs[0].time, engine::Time::TimeSinceStart());
    // Ten frames of 0.02 s put the clock near 0.2 s, well above the bound.
    EXPECT_GT(logger.logs[0].time, 0.1f);
    EXPECT_EQ(logger.logs[1].log, "");
    logger.Clear();
    EXPECT_TRUE(logger.logs.empty());

    // The holder was given a pointer, so changing the local settings is enough and the next Log
    // call sees the new mode.
    settings.applicationMode = Core::ApplicationMode::Release;
    logger.Log("in release");
    EXPECT_TRUE(logger.logs.empty());
    // The settings are a local variable, so the holder must let go of them before the test
    // returns.
    Core::DevelopmentSettingsHolder::Set(nullptr);
}

TEST_F(DebugToolsTest, TheParticleFiltererEmitsOnlyWhileATaggedColliderOfItsLayersIsNear) {
    Object& emitter = engine.CreateObject("Emitter");
    auto& particles = emitter.AddComponent<render::ParticleSystem>();
    // At 100 a second, five frames of 0.02 s bring about ten new particles, enough for the count
    // to show a clear rise.
    particles.rateOverTime = 100;
    auto& filter = emitter.AddComponent<Core::ParticleFilterer>();
    filter.tagValuesToCheck = {"Player", "Bodypart"};
    // A mask with bit 3 set: a collider on layer 3 matches, one on layer 4 does not.
    filter.layerMask = 1 << 3;

    Object& visitor = engine.CreateObject("Visitor");
    visitor.SetPosition({0, 0, 50});
    auto& sphere = visitor.AddComponent<physics::SphereCollider>();
    sphere.radius = 0.05f;
    sphere.layer = 3;
    struct Case {
        const char* name;
        Vec3 at;
        const char* tag;
        int32_t layer;
        bool emits;
    };
    // The order matters, as the same visitor and particles go through the rows in turn: emission
    // has to start, stop, stay off for a wrong tag and a wrong layer, and start again.
    const Case cases[] = {
        {"tagged, 0.1 from the centre", {0.1f, 0, 0}, "Bodypart", 3, true},
        {"gone again", {0, 0, 50}, "Bodypart", 3, false},
        {"near but untagged", {0.1f, 0, 0}, "Untagged", 3, false},
        {"near on another layer", {0.1f, 0, 0}, "Player", 4, false},
        {"back, another listed tag", {0.1f, 0, 0}, "Player", 3, true},
    };
    for (const Case& c : cases) {
        visitor.SetPosition(c.at);
        visitor.SetTag(c.tag);
        sphere.layer = c.layer;
        Frame();  // the physics step carries the collider over; the filter reads it in Update
        // Counted after the frame that lets the filter catch up, so that particles from the
        // previous row do not blur the comparison.
        const size_t before = particles.ParticleCount();
        Frame(5);
        EXPECT_EQ(particles.emissionEnabled, c.emits) << c.name;
        if (c.emits)
            EXPECT_GT(particles.ParticleCount(), before) << c.name;
        else
            EXPECT_LE(particles.ParticleCount(), before) << c.name << ": nothing new, the old live on";
    }
}

TEST_F(DebugToolsTest, TheEnvironmentSetterSetsFogAndSkyOnlyWhereItsFlagsSay) {
    render::SkyGradient dusk;
    dusk.topColor = {0.2f, 0.1f, 0.3f, 1.0f};
    struct Case {
        bool fog, changeSkybox;
    };
    for (const Case c : {Case{true, false}, Case{false, true}, Case{true, true}}) {
        render::RenderSettings::Reset();
        // A copy, not a reference, so it still holds the defaults after the setter has changed the
        // current settings.
        const render::RenderSettings before = render::RenderSettings::Current();
        Object& holder = engine.CreateObject("Environment");
        // Kept inactive while the fields are filled in, because the setter acts at its start and
        // has to find them complete.
        holder.SetActive(false);
        auto& setter = holder.AddComponent<Core::EnvironmentSettingsSetter>();
        setter.executeTime = Core::ExecuteTimeType::Start;
        setter.fog = c.fog;
        // Fog values are given in each case, also with the flag off, to show that the flag decides
        // whether they are applied.
        setter.fogDensity = 0.2f;
        setter.fogColor = {1, 0, 0, 1};
        setter.fogMode = render::FogMode::Linear;
        setter.changeSkybox = c.changeSkybox;
        setter.skybox = dusk;
        holder.SetActive(true);
        Frame();
        const render::RenderSettings& now = render::RenderSettings::Current();
        EXPECT_EQ(now.fog, c.fog);
        EXPECT_EQ(now.fogDensity, c.fog ? 0.2f : before.fogDensity);
        EXPECT_EQ(now.fogColor, c.fog ? Vec4(1, 0, 0, 1) : before.fogColor);
        EXPECT_EQ(now.fogMode, c.fog ? render::FogMode::Linear : before.fogMode);
        EXPECT_EQ(now.sky.topColor, c.changeSkybox ? dusk.topColor : before.sky.topColor);
        engine.Destroy(holder);
        Frame();
    }
}

TEST_F(DebugToolsTest, TheNameTagKeepsItsOffsetFromItsTargetAndFacesTheCamera) {
    Object& cameraObject = engine.CreateObject("Camera");
    cameraObject.SetPosition({0, 2, -10});
    cameraObject.AddComponent<render::Camera>();
    Object& figure = engine.CreateObject("Figure");
    Object& tag = engine.CreateObject("Tag");
    tag.SetPosition({0, 1, 0});
    tag.AddComponent<Core::AINameTag>().offsetTarget = engine::Ref<Object>(&figure);
    // Lets the tag take its offset while the figure is still at the origin: (0, 1, 0).
    Frame();
    for (Vec3 at : {Vec3(3, 0, 0), Vec3(-2, 4, 5)}) {
        figure.SetPosition(at);
        Frame();
        EXPECT_NEAR(glm::distance(tag.Position(), at + Vec3(0, 1, 0)), 0.0f, 1e-5f);
        const Vec3 toCamera = glm::normalize(cameraObject.Position() - tag.Position());
        // A dot product of 1 between unit vectors means the same direction. It is measured from
        // the tag's new place, so the turn must take the move of the same frame into account.
        EXPECT_NEAR(glm::dot(tag.Forward(), toCamera), 1.0f, 1e-5f);
    }
}

TEST_F(DebugToolsTest, ATapAddsTheTorqueToTheNextPhysicsStepOnly) {
    Object& wheel = engine.CreateObject("Wheel");
    auto& body = wheel.AddComponent<physics::Rigidbody>();
    body.useGravity = false;
    // Without gravity and angular drag nothing but the torque changes the spin, so it has to stay
    // constant once applied.
    body.angularDrag = 0.0f;
    wheel.AddComponent<physics::SphereCollider>();
    auto& tester = engine.CreateObject("Tester").AddComponent<Core::T>();
    tester.rigid = engine::Ref<physics::Rigidbody>(&body);
    tester.t = {0, 0, 2};
    Frame(3);
    EXPECT_EQ(body.AngularVelocity(), Vec3(0.0f)) << "no tap, no torque";
    input->tap = true;
    Frame(2);  // the tap's frame adds it after its steps; the next frame's step applies it
    const Vec3 spun = body.AngularVelocity();
    EXPECT_GT(spun.z, 0.0f);
    EXPECT_NEAR(spun.x, 0.0f, 1e-6f);
    Frame(3);
    EXPECT_NEAR(body.AngularVelocity().z, spun.z, 1e-5f) << "applied once, not every step";
}

TEST_F(DebugToolsTest, SpeedTestMovesAlongItsForwardAtTheFollowedSpeed) {
    Object& mover = engine.CreateObject("Mover");
    // A yaw of 90 degrees turns forward from +z to +x, so ten frames at speed 2 cover 2 * 10 *
    // 0.02 = 0.4 along x and nothing along z.
    mover.SetRotation(engine::Euler({0, 90, 0}));
    auto& test = mover.AddComponent<Core::SpeedTest>();
    test.SpeedCalculator.speedCalculatorType = Core::SpeedCalculatorType::Direct;
    test.SpeedCalculator.targetValue = 2.0f;
    Frame(10);
    EXPECT_NEAR(mover.Position().x, 2.0f * 10 * kStep, 1e-4f);
    EXPECT_NEAR(mover.Position().z, 0.0f, 1e-4f);
}

}  // namespace
