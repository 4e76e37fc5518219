/*
 * Runs small JSON scenes through the engine frame by frame and checks how the camera controllers,
 * their manager and the camera brain act together. A scene test first calls Load, which leaves the
 * controllers registered, then sends an event or calls the manager. Priorities, blend settings and
 * noise gain change inside that call and can be read at once, while the shown position needs
 * further frames. The manager and the current resources are reached through global access, so the
 * fixture has to reset the resources pointer between tests.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/content/content_source.h"
#include "engine/content/registry.h"
#include "engine/content/resources.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/render/render_types.h"
#include "engine/vcam/camera_brain.h"
#include "engine/vcam/camera_noise.h"
#include "engine/vcam/virtual_camera.h"
#include "game/camera/camera_controller.h"
#include "game/camera/camera_manager.h"
#include "game/camera/noise_resource_helper.h"
#include "game/events/game_events.h"
#include "game/registration.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace Core;
using engine::Vec3;
constexpr float kFrame = 1.0f / 60.0f;

// A virtual camera with its controller, as a scene object in JSON.
std::string CameraObject(const std::string& code, int priority, Vec3 position, float defaultFrequency = 0.0f,
                         const std::string& extra = "") {
    // "Cam" is joined to the code, so "Main" makes the object "MainCam", the name the
    // missing-asset test expects in the log. Both components get the same priority and so agree
    // before any change. `extra` is spliced in behind the last component and must begin with its
    // own comma.
    return R"({"name": ")" + code + R"(Cam", "position": [)" + std::to_string(position.x) + "," +
           std::to_string(position.y) + "," + std::to_string(position.z) + R"(], "components": [
        {"type": "Engine.VirtualCamera", "fields": {"priority": )" +
           std::to_string(priority) + R"(}},
        {"type": "Core.CameraController", "fields": {"cameraCode": ")" +
           code + R"(", "priority": )" + std::to_string(priority) + R"(, "_defaultFrequency": )" +
           std::to_string(defaultFrequency) + "}}" + extra + "]}";
}

// The real camera with its brain, blending linearly over 1 s by default.
const std::string kRealCamera = R"({"name": "Main Camera", "components": [
    {"type": "Engine.Camera"},
    {"type": "Engine.CameraBrain", "fields": {"defaultBlend": {"style": "Linear", "time": 1.0}}}]})";

struct CameraManagerTest : ::testing::Test {
    // The types have to be registered before Load, because the scene text names its components by
    // type.
    CameraManagerTest() {
        engine::log::SetPrinting(false);
        game::RegisterGameTypes(registry);
    }
    ~CameraManagerTest() override {
        // The global pointer refers to an object this fixture owns. Members are destroyed after
        // this body has run, so clearing it here keeps it from pointing at freed resources.
        engine::content::Resources::SetCurrent(nullptr);
        engine::log::SetPrinting(true);
    }

    // Loads a scene of these objects with resources from `root` (the game's content by default).
    void Load(const std::vector<std::string>& objects,
              const std::filesystem::path& root = std::filesystem::path(PH_SOURCE_DIR) / "content") {
        // The order matters: the source takes a reference to the resources, and the controllers
        // look up their noise profile through the current resources while the scene is set up in
        // the frames below.
        resources = std::make_unique<engine::content::Resources>(root, registry);
        engine::content::Resources::SetCurrent(resources.get());
        source = std::make_unique<engine::content::ContentSource>(root, registry, *resources,
                                                                  engine::content::ContentSource::BuildList::Ignored);
        std::string json = R"({"objects": [)";
        // The comma goes before each object except the first, so an empty list still gives a valid
        // empty array.
        for (size_t i = 0; i < objects.size(); ++i) json += (i ? "," : "") + objects[i];
        source->AddSceneText("Cameras", json + "]}");
        engine.SetSceneSource(source.get());
        engine.RequestLoadScene("Cameras");
        engine.Frame(kFrame);  // built, set up
        engine.Frame(kFrame);  // first frames: controllers register, the brain shows a view
    }

    // GetCamera returns null for a code nobody registered. Throwing turns that into a failed test
    // with a message instead of a null dereference in the caller.
    CameraController& Controller(CameraCode code) {
        CameraController* controller = CameraManager::Instance().GetCamera(code);
        if (!controller) throw std::runtime_error("no controller for that code");
        return *controller;
    }
    // Reads the copy on the virtual camera, not the controller's own field, so a change that is
    // not passed on is noticed.
    int VirtualPriority(CameraCode code) { return Controller(code).VirtualCamera()->priority; }
    engine::vcam::CameraBrain& Brain() { return *engine.FindComponent<engine::vcam::CameraBrain>(); }
    // The brain moves the object it sits on, so this is the final view with blending and noise
    // included. The scene must contain kRealCamera.
    Vec3 Shown() { return Brain().Owner().Position(); }

    // Members are destroyed in reverse order, so the registry, which the resources and the source
    // were built with, goes last.
    engine::content::Registry registry;
    engine::Engine engine;
    std::unique_ptr<engine::content::Resources> resources;
    std::unique_ptr<engine::content::ContentSource> source;
};

TEST_F(CameraManagerTest, ChangeByCodeLiftsThatCameraAboveTheRestWhoSinkToTheFloor) {
    Load({kRealCamera, CameraObject("Main", 10, {0, 0, 0}), CameraObject("LevelWin", 10, {0, 5, 0}),
          CameraObject("LevelLose", 10, {9, 0, 0})});
    CameraManager& manager = CameraManager::Instance();
    ASSERT_EQ(manager.CameraCount(), 3);
    EXPECT_EQ(manager.currentCamera.Get(), &Controller(CameraCode::Main)) << "a tie at set-up: the first found";

    // Expected state after a request. Cameras above 10 sink by one, those at 10 stay there, and
    // the asked camera ends at 13.
    struct Step {
        CameraCode asked;
        int main, win, lose;
        CameraCode current;
    };
    // Each step starts from the result of the one before, so their order matters. Asking for Main
    // takes LevelLose from 13 to 12. FullFace has no camera here: the others still sink, Main to
    // 12 and LevelLose to 11, and Main stays current.
    for (const Step& step : {Step{CameraCode::LevelLose, 10, 10, 13, CameraCode::LevelLose},
                             Step{CameraCode::Main, 13, 10, 12, CameraCode::Main},
                             Step{CameraCode::FullFace, 12, 10, 11, CameraCode::Main}}) {
        SCOPED_TRACE(static_cast<int>(step.asked));
        CameraChangeEvent::Send(step.asked);
        EXPECT_EQ(Controller(CameraCode::Main).priority, step.main);
        EXPECT_EQ(Controller(CameraCode::LevelWin).priority, step.win);
        EXPECT_EQ(Controller(CameraCode::LevelLose).priority, step.lose);
        EXPECT_EQ(VirtualPriority(CameraCode::Main), step.main) << "copied to the virtual camera";
        EXPECT_EQ(VirtualPriority(CameraCode::LevelLose), step.lose);
        EXPECT_EQ(manager.currentCamera.Get(), &Controller(step.current));
    }
    EXPECT_EQ(manager.GetCamera(CameraCode::FullFace), nullptr);
}

TEST_F(CameraManagerTest, TheBrainBlendsLinearlyOverTheAskedTimeAndTheOneArgumentFormUsesTheSetUpTime) {
    Load({kRealCamera, CameraObject("Main", 11, {0, 0, 0}), CameraObject("LevelLose", 10, {6, 0, 0})});
    EXPECT_EQ(Shown(), Vec3(0, 0, 0));
    EXPECT_FLOAT_EQ(CameraManager::Instance().DefaultBlendTime(), 1.0f);

    CameraChangeEvent::Send(CameraCode::LevelLose, 0.5f);
    EXPECT_EQ(Brain().defaultBlend.style, engine::vcam::BlendStyle::Linear);
    EXPECT_FLOAT_EQ(Brain().defaultBlend.time, 0.5f);
    // This frame only starts the blend and adds nothing to its progress, so the next 15 frames are
    // exactly 0.25 s of the 0.5 s asked for: half of the 6 units, x = 3.
    engine.Frame(kFrame);  // the brain sees the change
    engine.Frames(15, kFrame);
    EXPECT_NEAR(Shown().x, 3.0f, 1e-3f) << "half way after a quarter second";
    engine.Frames(15, kFrame);
    EXPECT_NEAR(Shown().x, 6.0f, 1e-5f);
    EXPECT_FALSE(Brain().IsBlending());

    CameraChangeEvent::Send(CameraCode::Main);
    // The first event overwrote the brain's blend time with 0.5, so the manager has to keep the
    // set-up time of 1 s separately.
    EXPECT_FLOAT_EQ(Brain().defaultBlend.time, 1.0f) << "not the last time passed in";
    engine.Frame(kFrame);
    engine.Frames(15, kFrame);
    // A quarter of the one-second blend from 6 back to 0 has passed: 6 - 1.5 = 4.5.
    EXPECT_NEAR(Shown().x, 4.5f, 1e-3f);
}

TEST_F(CameraManagerTest, ShakeRaisesTheCurrentCamerasNoiseGainForItsDurationThenRestores) {
    Load({kRealCamera, CameraObject("Main", 12, {0, 0, 0}, 0.0f), CameraObject("LevelWin", 10, {0, 5, 0}, 0.0f)});
    CameraController& main = Controller(CameraCode::Main);
    engine::vcam::CameraNoise* noise = main.Noise();
    ASSERT_NE(noise, nullptr) << "a camera without a noise stage gets one";
    ASSERT_NE(noise->profile, nullptr);
    EXPECT_EQ(noise->profile->ResourcePath(), "CameraSystem/6DNoise");
    EXPECT_EQ(noise->amplitudeGain, 0.0f) << "at rest: the controller's default";
    EXPECT_EQ(Shown(), Vec3(0.0f));

    CameraShakeEvent::Send(2.0f, 0.5f);
    EXPECT_EQ(noise->amplitudeGain, 2.0f);
    EXPECT_EQ(Controller(CameraCode::LevelWin).Noise()->amplitudeGain, 0.0f) << "only the current view shakes";
    engine.Frames(5, kFrame);
    EXPECT_GT(glm::length(Shown()), 0.0f) << "the real camera moves with the noise";
    // 5 + 24 frames are 0.483 s, and two more make 0.517 s. The checks stay on either side of
    // frame 30, where float rounding would decide whether the half second is over.
    engine.Frames(24, kFrame);
    EXPECT_EQ(noise->amplitudeGain, 2.0f) << "29 frames are under half a second";
    engine.Frames(2, kFrame);
    EXPECT_EQ(noise->amplitudeGain, 0.0f);
    EXPECT_EQ(Shown(), Vec3(0.0f));
}

TEST_F(CameraManagerTest, AnExistingNoiseStageKeepsItsSettingsUntilTheFirstShakeEnds) {
    const std::string stage =
        R"(, {"type": "Engine.CameraNoise", "fields": {"amplitudeGain": 0.7, "frequencyGain": 2}})";
    // The two rest values differ on purpose: 0.7 on the noise stage and 0.2 as the controller's
    // default. The stage's value stands after set-up, but the end of a shake puts back the
    // controller's 0.2, not the 0.7 it found.
    Load({kRealCamera, CameraObject("Main", 12, {0, 0, 0}, 0.2f, stage)});
    engine::vcam::CameraNoise* noise = Controller(CameraCode::Main).Noise();
    ASSERT_NE(noise, nullptr);
    EXPECT_EQ(noise->profile, nullptr) << "no profile loaded over the scene's";
    EXPECT_FLOAT_EQ(noise->amplitudeGain, 0.7f);
    EXPECT_FLOAT_EQ(noise->frequencyGain, 2.0f);

    CameraManager::Instance().Shake(3.0f, 0.25f);
    EXPECT_FLOAT_EQ(noise->amplitudeGain, 3.0f);
    // 16 frames are 0.267 s, just past the 0.25 s of the shake.
    engine.Frames(16, kFrame);
    EXPECT_FLOAT_EQ(noise->amplitudeGain, 0.2f);
}

TEST_F(CameraManagerTest, AMissingNoiseAssetFailsWithItsTextAndNamesTheCamera) {
    const test_support::TempFolder empty("camera");
    std::filesystem::create_directories(empty.path / "resources");
    // The capture must exist before Load, because the errors are logged during the set-up frames.
    engine::log::Capture capture;
    Load({kRealCamera, CameraObject("Main", 12, {0, 0, 0})}, empty.path);

    // The text is matched character for character, the dotless ı included, so changing that letter
    // in the message breaks this test.
    EXPECT_EQ(capture.Count("Cant find noise asset of ıd SixDNoise in CameraSystem"), 1)
        << ::testing::PrintToString(capture.Texts());
    EXPECT_EQ(capture.Count("'CameraSystem/6DNoise'"), 2)
        << "the resource system names the file, the controller the path";
    EXPECT_EQ(capture.Count("for the camera 'MainCam'"), 1);
    EXPECT_EQ(Controller(CameraCode::Main).Noise(), nullptr) << "no half-made noise stage";
    EXPECT_EQ(Controller(CameraCode::Main).VirtualCamera()->Noise(), nullptr);
    CameraShakeEvent::Send(1.0f, 0.1f);  // nothing to shake: harmless
    // Ten frames run past the end of the 0.1 s shake, so its ending is covered without a noise
    // stage too.
    engine.Frames(10, kFrame);
}

TEST_F(CameraManagerTest, AControllerWithoutAVirtualCameraSaysWhatIsMissingAndWhere) {
    engine::log::Capture capture;
    Load({kRealCamera, R"({"name": "Loose", "components": [{"type": "Core.CameraController"}]})"});
    EXPECT_EQ(capture.Count("CameraController on 'Loose' needs an Engine.VirtualCamera on the same object"), 1)
        << ::testing::PrintToString(capture.Texts());
    EXPECT_EQ(CameraManager::Instance().CameraCount(), 0) << "it does not register";
}

TEST(NoiseResourceHelper, GivesThePathOfTheSixDNoiseAndFailsForAnyOtherValue) {
    EXPECT_EQ(NoiseResourceHelper::GetNoisePath(NoiseType::SixDNoise), "CameraSystem/6DNoise");
    try {
        // 7 matches no enumerator, so the message carries the number where a known value would
        // show its name. FAIL records a failure and returns without throwing, so the handler below
        // cannot swallow it.
        NoiseResourceHelper::GetNoisePath(static_cast<NoiseType>(7));
        FAIL() << "expected a FileNotFoundError";
    } catch (const FileNotFoundError& e) {
        EXPECT_STREQ(e.what(), "Cant find noise asset of ıd 7 in CameraSystem");
    }
}

TEST_F(CameraManagerTest, ADestroyedManagerHearsNoMoreEvents) {
    Load({kRealCamera, CameraObject("Main", 12, {0, 0, 0}), CameraObject("LevelWin", 10, {0, 5, 0})});
    engine.Destroy(CameraManager::Instance().Owner());
    engine.Frame(kFrame);
    CameraChangeEvent::Send(CameraCode::LevelWin);
    // Looked up through the engine, because Controller() would go through the manager that was
    // just destroyed. Had the event been heard, LevelWin would have risen to 13.
    auto cameras = engine.FindComponents<CameraController>();
    for (CameraController* c : cameras)
        EXPECT_EQ(c->priority, c->cameraCode == CameraCode::Main ? 12 : 10) << c->Owner().Name();
}

}  // namespace
