/*
 * Checks camera noise built from sine octaves, first as a function of time and gain and then as a
 * stage that shifts a virtual camera's view. An octave lists frequency, amplitude and phase in
 * cycles, and the octaves of one axis add up. The engine tests attach a profile to a camera, step
 * frames of known length and read the resulting view. The last test loads a profile from the
 * project's content folder through the type registry.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/content/registry.h"
#include "engine/content/resources.h"
#include "engine/vcam/camera_noise.h"
#include "engine/vcam/noise_settings.h"
#include "engine/vcam/vcam_types.h"
#include "vcam_fixture.h"

using engine::Vec3;
using engine::vcam::CameraNoise;
using engine::vcam::NoiseSettings;
using vcam_test::kFrame;
using vcam_test::VcamTest;

namespace {

// One octave on position x: amplitude 2, 1 Hz, a quarter cycle ahead (so it starts at its peak).
NoiseSettings& PeakOnX() {
    // Cameras hold only a pointer to the profile, so it has to outlive them, and being static it
    // does. Each call rewrites position x alone; values that a caller puts on other axes stay
    // there.
    static NoiseSettings settings;
    settings.position.x = {{1.0f, 2.0f, 0.25f}};
    return settings;
}

TEST(NoiseSettings, SumsSineOctavesPerAxisScaledByTheGain) {
    NoiseSettings settings;
    settings.position.x = {{1.0f, 2.0f, 0.25f}, {2.0f, 1.0f, 0.0f}};
    settings.orientation.z = {{0.5f, 10.0f, 0.0f}};

    const auto atStart = settings.Evaluate(0.0, 1.0f);
    // At time 0 the first octave is 2 x sin(a quarter cycle) = 2 and the second is sin(0) = 0.
    EXPECT_NEAR(atStart.position.x, 2.0f, 1e-5f);
    EXPECT_EQ(atStart.position.y, 0.0f);
    EXPECT_NEAR(atStart.rotationDegrees.z, 0.0f, 1e-5f);

    const auto later = settings.Evaluate(0.125, 0.5f);
    // A sine that starts a quarter cycle ahead is a cosine. At 0.125 s the octaves give 2 x 0.7071
    // and 1, together 2.414, which the gain halves to 1.207.
    EXPECT_NEAR(later.position.x, 0.5f * (2.0f * std::cos(2.0 * M_PI * 0.125) + std::sin(2.0 * M_PI * 0.25)), 1e-5f);
    EXPECT_NEAR(later.rotationDegrees.z, 0.5f * 10.0f * std::sin(2.0 * M_PI * 0.0625), 1e-4f);
    EXPECT_EQ(settings.Evaluate(0.3, 0.0f).position, Vec3(0.0f)) << "gain 0 is no noise at all";
}

TEST(NoiseSettings, NoSampleGoesPastItsReach) {
    NoiseSettings settings;
    settings.position.y = {{1.3f, 0.5f, 0.1f}, {3.7f, -0.25f, 0.6f}};
    settings.orientation.x = {{2.0f, 1.0f, 0.0f}, {5.0f, 0.5f, 0.3f}};
    const auto reach = settings.Reach(-2.0f);
    // (0.5 + 0.25) x 2 = 1.5, with the signs of the amplitude and of the gain dropped.
    EXPECT_FLOAT_EQ(reach.position.y, 1.5f) << "amplitudes add up whatever their signs and the gain's";
    EXPECT_FLOAT_EQ(reach.rotationDegrees.x, 3.0f);
    EXPECT_EQ(reach.position.x, 0.0f);
    float widest = 0.0f;
    // 2000 samples 5 ms apart cover ten seconds, many cycles of each octave.
    for (int i = 0; i < 2000; ++i) {
        const auto sample = settings.Evaluate(i * 0.005, -2.0f);
        EXPECT_LE(std::abs(sample.position.y), reach.position.y + 1e-5f);
        EXPECT_LE(std::abs(sample.rotationDegrees.x), reach.rotationDegrees.x + 1e-5f);
        widest = std::max(widest, std::abs(sample.rotationDegrees.x));
    }
    EXPECT_GT(widest, 0.8f * reach.rotationDegrees.x) << "the bound is near what the noise reaches";
}

TEST_F(VcamTest, NoiseStageMovesTheViewInItsOwnAxesAndRunsOnFrequencyGainTimesFrameTime) {
    auto& vcam = AddVcam("Shaky", 10, {0, 0, 0});
    vcam.Owner().SetEulerAngles({0, 90, 0});  // own +x is world -z
    CameraNoise& noise = vcam.AddNoise();
    EXPECT_EQ(vcam.Noise(), &noise);
    noise.profile = &PeakOnX();
    noise.amplitudeGain = 1.5f;
    noise.frequencyGain = 2.0f;

    // A frame of zero length leaves the noise time at 0, where the octave is at its peak: 2 x 1.5
    // = 3.
    engine.Frame(0.0f);
    EXPECT_NEAR(CameraPosition().z, -3.0f, 1e-4f) << "2 m along the view's right, times 1.5";
    EXPECT_NEAR(CameraPosition().x, 0.0f, 1e-4f);

    engine.Frames(8, 1.0f / 64.0f);  // 1/8 s at twice the speed: a quarter cycle on
    // 8/64 s at a frequency gain of 2 is 0.25 of noise time. With the quarter cycle of phase that
    // makes half a cycle, where the sine is zero.
    EXPECT_NEAR(noise.NoiseTime(), 0.25, 1e-6);
    EXPECT_NEAR(CameraPosition().z, 0.0f, 1e-4f);

    noise.amplitudeGain = 0.0f;
    engine.Frames(3, kFrame);
    EXPECT_EQ(CameraPosition(), Vec3(0.0f)) << "gain 0 shows the raw view";

    // The gain is raised again first, so that only disabling the stage can account for the raw
    // view.
    noise.amplitudeGain = 1.0f;
    noise.SetEnabled(false);
    engine.Frame(kFrame);
    EXPECT_EQ(CameraPosition(), Vec3(0.0f)) << "a disabled stage adds nothing";
}

TEST(CameraNoise, IsTheSameInEveryRun) {
    auto run = [] {
        engine::Engine other;
        engine::Scene& s = other.CreateScene("Run");
        engine::Object& real = s.CreateObject("Real");
        real.AddComponent<engine::vcam::CameraBrain>();
        auto& vcam = s.CreateObject("V").AddComponent<engine::vcam::VirtualCamera>();
        NoiseSettings& settings = PeakOnX();
        // Noise on a rotation axis as well makes the returned rotation part of the comparison.
        settings.orientation.y = {{3.1f, 4.0f, 0.1f}};
        vcam.AddNoise().profile = &settings;
        other.Frames(37, kFrame);
        // The pair holds copies, so it stays valid when the engine is destroyed at the end of the
        // run.
        return std::make_pair(real.Position(), real.Rotation());
    };
    const auto first = run();
    EXPECT_NE(first.first, Vec3(0.0f)) << "the noise must be playing for the comparison to mean anything";
    // Compared exactly, with no tolerance: a new engine with the same frames must give identical
    // values.
    EXPECT_EQ(first, run());
}

TEST(VcamTypes, TheGamesNoiseProfileLoadsByResourcePathAndRegistrationIsOnce) {
    engine::content::Registry registry;
    engine::vcam::RegisterVcamTypes(registry);
    engine::vcam::RegisterVcamTypes(registry);  // the second call must not throw
    ASSERT_NE(registry.FindRecord("Engine.NoiseSettings"), nullptr);
    ASSERT_NE(registry.FindRecord("Engine.CameraBrain"), nullptr);

    // The registry must already know the types here, because the loader uses it, and it must
    // outlive the loader.
    engine::content::Resources resources(std::filesystem::path(PH_SOURCE_DIR) / "content", registry);
    const NoiseSettings* profile = resources.Load<NoiseSettings>("CameraSystem/6DNoise");
    ASSERT_NE(profile, nullptr);
    // Goes through all six axes, three of position and three of orientation, so that one axis lost
    // in loading is noticed.
    for (const auto* channel : {&profile->position, &profile->orientation})
        for (const auto* axis : {&channel->x, &channel->y, &channel->z}) EXPECT_FALSE(axis->empty());
    const auto sample = profile->Evaluate(0.7, 1.0f);
    EXPECT_GT(glm::length(sample.position), 0.0f);
    EXPECT_GT(glm::length(sample.rotationDegrees), 0.0f);
}

}  // namespace
