// The teaching of the real game, headless: the shipped start from the loading panel to the start
// screen's hand and its dismissal, the first level's kick guide and ring glow, and the praise that
// flashes on a catch.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>

#include "app/systems.h"
#include "engine/anim/animator.h"
#include "engine/content/content_source.h"
#include "engine/content/registry.h"
#include "engine/content/resources.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/input/script_source.h"
#include "engine/input/tap_script.h"
#include "engine/platform/persistent_path.h"
#include "engine/render/renderer.h"
#include "engine/ui/text.h"
#include "game/gameplay/kick_guide.h"
#include "game/gameplay/play_manager.h"
#include "game/gameplay/player.h"
#include "game/registration.h"
#include "game/startup/game_manager.h"
#include "game/ui/guides.h"
#include "scripted_level.h"
#include "tests/e2e/scene_lookup.h"
#include "tuned_seed.h"

namespace {

namespace fs = std::filesystem;
constexpr float kFrame = 1.0f / 60.0f;

// A null from the lookup counts as not shown, so a caller needs no check of its own. Activity is
// judged through the whole hierarchy: a hidden parent hides the object too.
bool Shown(engine::Engine& engine, const std::string& path) {
    engine::Object* object = e2e::FindObject(engine, "GameUI", path);
    return object && object->ActiveInHierarchy();
}

// The hand is out of sight when hidden or shrunk to its rest.
bool HandVisible(engine::Engine& engine) {
    engine::Object* hand = e2e::FindObject(engine, "GameUI", "Canvas/HandGuide/Hand");
    return hand && hand->ActiveInHierarchy() && hand->LocalScale().x > 0.01f;
}

// The shipped start on a fresh data folder, with taps timed from the program's start.
class ShippedStart {
public:
    // Members are built in the order they are declared, not the order listed here. Registered()
    // fills _registry while resources is being initialised, which works because _registry is
    // declared earlier in the class.
    ShippedStart(const fs::path& data, const std::string& taps)
        : resources(ScriptedLevelContent(), Registered()),
          source(ScriptedLevelContent(), _registry, resources),
          engine({.seed = e2e::kSeed}) {
        engine::platform::SetPersistentDataPath(data);
        engine::content::Resources::SetCurrent(&resources);
        // These are static switches that another test in the same process may have changed, so
        // they are put in the shipped state before the first frame.
        Core::GameManager::LoadCoreByProgression = true;
        Core::GameManager::OpenLoadingScreenOverride.reset();
        engine.SetSceneSource(&source);
        app::AddGameSystems(engine,
                            std::make_unique<engine::input::ScriptInputSource>(engine::input::ParseTapScript(taps)));
        // This only asks for the first build scene; nothing runs until RunTo plays frames.
        engine.RequestLoadScene(source.BuildScenes().front());
    }
    // The global pointer is cleared before the members, and so the resources it points to, are
    // destroyed.
    ~ShippedStart() { engine::content::Resources::SetCurrent(nullptr); }

    // Takes an absolute time since the start, so a time already passed runs no frames. The small
    // slack absorbs rounding in the summed frame times, which could otherwise cost an extra frame:
    // RunTo(0.5) plays 30.
    void RunTo(double seconds) {
        while (_time + 1e-6 < seconds) {
            engine.Frame(kFrame);
            _time += kFrame;
        }
    }

private:
    static fs::path ScriptedLevelContent() { return e2e::ScriptedLevel::Content(); }
    engine::content::Registry& Registered() {
        game::RegisterGameTypes(_registry);
        return _registry;
    }
    // Must stay above resources and source, which are built from it; that is why this private
    // section comes before the public members.
    engine::content::Registry _registry;
    double _time = 0.0;

public:
    engine::content::Resources resources;
    engine::content::ContentSource source;
    // Declared last so that it is destroyed first, while its scene source still exists.
    engine::Engine engine;
};

// The test's name and the process id give each test a data folder of its own. The destructor runs
// after the test body's locals are gone, so the folder is removed once the engine that used it has
// ended.
class Teaching : public ::testing::Test {
protected:
    Teaching()
        : data(fs::temp_directory_path() /
               ("pillowhop-teach-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                "-" + std::to_string(::getpid()))) {
        fs::remove_all(data);
        engine::log::SetPrinting(false);
    }
    ~Teaching() override {
        Core::GameManager::OpenLoadingScreenOverride.reset();
        engine::log::SetPrinting(true);
        fs::remove_all(data);
    }
    const fs::path data;
    engine::log::Capture capture;
};

TEST_F(Teaching, AFreshStartShowsTheLoadingPanelThenTheHandUntilTheFirstTapStartsPlay) {
    // One tap at the centre at 3.5 s. The checks at 0.5, 3.0 and 3.6 s look at the loading, the
    // wait for that tap, and the moment after it.
    ShippedStart run(data, "3.50 tap 50% 50%\n");
    run.RunTo(0.5);
    engine::Object* panel = e2e::FindObject(run.engine, "LoadingScreenCore", "Canvas/LoadingPanel");
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->ActiveInHierarchy());
    EXPECT_EQ(run.engine.GetSceneByName("GameUI"), nullptr);

    run.RunTo(3.0);
    ASSERT_NE(run.engine.GetSceneByName("GameUI"), nullptr) << "the first level's stack after the loading";
    EXPECT_EQ(run.engine.GetSceneByName("LoadingScreenCore"), nullptr);
    EXPECT_TRUE(Shown(run.engine, "Canvas/StartScreen"));
    EXPECT_TRUE(HandVisible(run.engine));
    auto* hand = e2e::FindObject(run.engine, "GameUI", "Canvas/HandGuide/Hand")->GetComponent<engine::anim::Animator>();
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(hand->CurrentStateName(), "HandTap");
    engine::Object* instruction = e2e::FindObject(run.engine, "GameUI", "Canvas/HandGuide/Instruction/Text");
    // This has to be a fatal check, because the pointer is used below and again after the tap.
    ASSERT_TRUE(instruction && instruction->ActiveInHierarchy());
    EXPECT_EQ(instruction->GetComponent<engine::ui::Text>()->text, "TAP TO START");
    ASSERT_FALSE(Core::PlayManager::IsNull());
    EXPECT_EQ(Core::PlayManager::Instance().state, Core::PlayManager::State::WaitToStart);

    // A tenth of a second after the tap, about six frames, for the start to take effect.
    run.RunTo(3.6);
    EXPECT_FALSE(Shown(run.engine, "Canvas/HandGuide/Hand")) << "the hand is gone once play starts";
    EXPECT_FALSE(instruction->ActiveInHierarchy());
    EXPECT_FALSE(Shown(run.engine, "Canvas/StartScreen"));
    EXPECT_TRUE(Shown(run.engine, "Canvas/GamePlayScreen"));
    EXPECT_NE(Core::PlayManager::Instance().state, Core::PlayManager::State::WaitToStart);
    EXPECT_EQ(capture.Count(engine::log::Level::Error), 0) << (capture.Texts().empty() ? "" : capture.Texts()[0]);
}

TEST_F(Teaching, TheFirstLevelTeachesTheKickAndPraisesTheCatchTheRingGlowsUntilThen) {
    // A new player's opening: the launch, then a kick that waits for the guide.
    e2e::ScriptedLevel run("TestLevel", e2e::kSeed,
                           engine::input::ParseTapScript("0.50 tap 50% 50%\n2.20 tap 50% 50%\n"));
    engine::Engine& engine = run.Engine();
    const std::set<std::string> praise = {"GREAT!", "NICE!", "SWEET!"};
    // -1 stands for "not seen yet". Each time is written only while still negative, so it keeps
    // the first sighting.
    double guideShownAt = -1.0, guideGoneAt = -1.0, hintShownAt = -1.0, flashedAt = -1.0;
    float glowAlphaMax = 0.0f;
    bool glowLitAfterCatch = false, caught = false, sawGuide = false;
    std::string flashed;
    // Counting from 1 makes now the time at the end of the frame just played: frame 30 is 0.5 s.
    // The loop covers six seconds.
    for (int frame = 1; frame <= 60 * 6; ++frame) {
        run.Frame();
        const double now = frame * kFrame;
        Core::KickGuide* guide = nullptr;
        for (Core::KickGuide* g : engine.FindComponents<Core::KickGuide>()) guide = g;
        if (!guide || Core::PlayManager::IsNull()) continue;  // the level's scenes are still loading
        sawGuide = true;
        const bool hint = Shown(engine, "Canvas/GamePlayScreen/KickHint");
        if (hint && hintShownAt < 0) hintShownAt = now;
        if (guide->Shown() && guideShownAt < 0) guideShownAt = now;
        // The guide counts as gone only after it has been seen, and only when both its text and
        // its hand are out of sight.
        if (guideShownAt > 0 && guideGoneAt < 0 && !hint && !HandVisible(engine)) guideGoneAt = now;

        engine::Object* glow = e2e::FindObject(engine, "TestLevel", "RingRope/Ring/AttachPoint/Glow");
        ASSERT_NE(glow, nullptr);
        // Read afresh through the renderer each frame, since the material can be replaced while
        // the test runs.
        const float alpha = glow->GetComponent<engine::render::MeshRenderer>()->SharedMaterial()->Color().w;
        const Core::PlayManager& manager = Core::PlayManager::Instance();
        // Stays true once set, so a later release doesn't reopen the phase before the catch.
        if (manager.player && manager.player->isAttached) caught = true;
        if (!caught) glowAlphaMax = std::max(glowAlphaMax, alpha);
        // The tweens of a running half-pulse finish on the material the stop replaced.
        if (caught && now > 5.0 && alpha > 0.01f) glowLitAfterCatch = true;

        if (flashedAt < 0) {
            engine::Object* label = e2e::FindObject(engine, "GameUI", "Canvas/GamePlayScreen/Praise");
            ASSERT_NE(label, nullptr);
            const auto* text = label->GetComponent<engine::ui::Text>();
            // Requires the label to be more than half opaque, so the wording is read during a
            // visible flash.
            if (label->ActiveInHierarchy() && text->color.w > 0.5f) {
                flashedAt = now;
                flashed = text->text;
            }
        }
    }
    // Without a guide the loop skips its checks on every frame and the times stay at -1, so this
    // reports the cause first.
    ASSERT_TRUE(sawGuide) << "the first level carries the kick guide";
    // Launched at 0.5 s, kicked at 2.2 s.
    EXPECT_GT(guideShownAt, 0.5);
    EXPECT_LT(guideShownAt, 2.2);
    // Frames are about 0.0167 s apart, so this tolerance means the very same frame.
    EXPECT_NEAR(hintShownAt, guideShownAt, 1e-6) << "the text comes with the hand";
    // The guide must outlast the wait for the kick, then vanish within about six frames of the 2.2
    // s tap.
    EXPECT_GE(guideGoneAt, 2.2);
    EXPECT_LT(guideGoneAt, 2.3) << "the kick's tap takes the guide away";
    EXPECT_TRUE(caught);
    EXPECT_GT(glowAlphaMax, 0.5f) << "the first ring's attach point pulsed visibly before the catch";
    EXPECT_FALSE(glowLitAfterCatch) << "and went back to unlit once caught";
    EXPECT_GT(flashedAt, 2.2);
    // If nothing flashed, the string is still empty and isn't in the set, so this fails too.
    EXPECT_TRUE(praise.count(flashed)) << "'" << flashed << "' is not one of the catch's wordings";
}

}  // namespace
