// The teaching of the real game, headless: the shipped start from the loading panel to the start
// screen's hand and its dismissal, the first level's kick and let-go guides and ring glow met on a
// fresh start, their silence on a later pass, and the praise that flashes on a catch.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "app/systems.h"
#include "catalogue.h"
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
#include "engine/physics/rigidbody.h"
#include "engine/render/renderer.h"
#include "engine/storage/persistent_path.h"
#include "engine/ui/text.h"
#include "game/gameplay/kick_guide.h"
#include "game/gameplay/play_manager.h"
#include "game/gameplay/player.h"
#include "game/persistence/save_data.h"
#include "game/persistence/user_data_controller.h"
#include "game/registration.h"
#include "game/startup/game_manager.h"
#include "game/ui/guides.h"
#include "scripted_level.h"
#include "tests/e2e/scene_lookup.h"
#include "tests/support/temp_folder.h"
#include "tuned_seed.h"

namespace {

namespace fs = std::filesystem;
// Runs the whole game without a window and reads its scenes after every frame to check what a
// player is taught. ShippedStart builds the engine on a given data folder and boots the build's
// first scene, while two of the tests' plays use ScriptedLevel to start a level by name.
// PlayFromTheStart joins the two: it measures when the level comes up under a scene start, shifts
// the level's tap script by that amount, and records hints, catches and glow in a TeachingSeen
// that the tests then judge. Resources, storage path and loading overrides are process-wide, so
// only one game should be alive at a time.
constexpr float kFrame = 1.0f / 60.0f;

// A missing object counts as not shown, so a false result does not prove that the path exists.
// Checks that something is hidden are only meaningful beside one that saw the same path shown.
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
    ShippedStart(const fs::path& data, const std::string& taps)
        : ShippedStart(data, std::make_unique<engine::input::ScriptInputSource>(engine::input::ParseTapScript(taps))) {}
    // The process-wide settings are made before the scene request, so that the first frame already
    // finds the data folder, the resources and the way to choose a level. The taps constructor
    // delegates here, which keeps that order in one place.
    ShippedStart(const fs::path& data, std::unique_ptr<engine::input::InputSource> input)
        : resources(ScriptedLevelContent(), Registered()),
          source(ScriptedLevelContent(), _registry, resources),
          engine({.seed = e2e::kSeed}) {
        engine::storage::SetPersistentDataPath(data);
        engine::content::Resources::SetCurrent(&resources);
        // Lets the saved progression choose the level, which is what the tests rely on when they
        // write a progression and expect a certain level.
        Core::GameManager::LoadCoreByProgression = true;
        // An override left by an earlier game in the same process would decide whether the loading
        // screen opens; clearing it leaves the choice to the shipped behaviour.
        Core::GameManager::OpenLoadingScreenOverride.reset();
        engine.SetSceneSource(&source);
        app::AddGameSystems(engine, std::move(input));
        engine.RequestLoadScene(source.BuildScenes().front());
    }
    // The current pointer refers to this object's own member, so it is cleared before the members
    // are destroyed.
    ~ShippedStart() { engine::content::Resources::SetCurrent(nullptr); }

    // Stops at the first frame whose end reaches the time, and runs nothing if that time has
    // passed. The 1e-6 keeps a sum that lands a hair short from costing an extra frame: from zero,
    // RunTo(0.5) runs 30 frames.
    void RunTo(double seconds) {
        while (_time + 1e-6 < seconds) Frame();
    }
    void Frame() {
        engine.Frame(kFrame);
        _time += kFrame;
    }
    double Time() const { return _time; }

private:
    static fs::path ScriptedLevelContent() { return e2e::ScriptedLevel::Content(); }
    // Called from the initialiser of `resources`, so the game's types are registered before the
    // resources and the content source are built on the registry.
    engine::content::Registry& Registered() {
        game::RegisterGameTypes(_registry);
        return _registry;
    }
    // Keep this above `resources`, `source` and `engine`: members are built in declaration order,
    // whatever the initialiser list says, and destroyed in reverse. The engine therefore goes
    // first, while the source and registry it was built on still exist.
    engine::content::Registry _registry;
    double _time = 0.0;

public:
    engine::content::Resources resources;
    engine::content::ContentSource source;
    engine::Engine engine;
};

// A level's shipped tap script timed from the level's start, not the program's: it begins once
// Begin() is given the program time that counts as the level's 0, so a fresh start plays the script
// behind the loading panel and the start screen as `--scene <level>` plays it.
class LevelTimedScript : public engine::input::InputSource {
public:
    explicit LevelTimedScript(engine::input::TapScript script) : _script(std::move(script)) {}
    void Begin(double at) { _begin = at; }
    bool Begun() const { return _begin >= 0.0; }
    // Meaningful only after Begin(). With a beginning of 2.4 s, a tap written at 0.5 s in the
    // script falls at 2.9 s of program time.
    double ProgramTime(double levelTime) const { return _begin + levelTime; }
    const engine::input::TapScript& Script() const { return _script.Script(); }

    // Until Begin() the state is left untouched, so no tap can reach the loading panel or the
    // start screen early. Afterwards the wrapped source sees time counted from the level's 0,
    // while the frame count stays the program's own.
    void BuildFrame(const engine::input::FrameInfo& frame, engine::input::InputState& state) override {
        if (Begun()) _script.BuildFrame({frame.unscaledTime - _begin, frame.frameCount}, state);
    }

private:
    engine::input::ScriptInputSource _script;
    double _begin = -1.0;
};

engine::input::TapScript ShippedScript(const std::string& level) {
    return engine::input::LoadTapScript(e2e::ScriptedLevel::Content() / "scripts" / (level + ".taps"));
}

// When a level's controller first exists, counted from the program's start, as `--scene` starts it:
// the shipped scripts are timed against this.
double LevelUpUnderSceneStart(const std::string& level) {
    e2e::ScriptedLevel run(level, e2e::kSeed, engine::input::TapScript{});
    int frames = 0;
    while (Core::PlayManager::IsNull() && frames < 60) {
        run.Frame();
        ++frames;
    }
    return frames * kFrame;
}

// What the first level's teaching showed, frame by frame, in program time.
struct TeachingSeen {
    struct Hint {
        int shows = 0;  // hidden-to-shown changes
        // Both hold program time and belong to the first showing; -1 means it has not happened
        // yet.
        double on = -1.0, off = -1.0;
        bool handWhileOn = true;
        std::string text;
    };
    Hint kick, letGo;
    double firstCatch = -1.0;
    bool flyingAndFallingAtKick = false;
    bool won = false;
    float glowBeforeCatch = 0.0f;
    std::string level;
    std::vector<double> taps;  // the script's, in program time

    // Relies on the taps being in ascending order, as the first match is returned. A tap at the
    // very moment asked about does not count, and -1 means that none follows.
    double FirstTapAfter(double time) const {
        for (double tap : taps)
            if (tap > time + 1e-6) return tap;
        return -1.0;
    }
};

// Plays the program from its first scene on `data` as it is (an empty folder is a fresh start) into
// the level of the saved progression, `level`, with that level's shipped script, for `levelSeconds`
// of the level's time.
TeachingSeen PlayFromTheStart(const fs::path& data, const std::string& level, double levelSeconds) {
    // Measured before ShippedStart is built, because the trial game uses the same process-wide
    // controller and resources.
    const double levelUpAt = LevelUpUnderSceneStart(level);
    auto owned = std::make_unique<LevelTimedScript>(ShippedScript(level));
    // The engine takes ownership of the input source, so this plain pointer is kept to start the
    // script later. It is valid only while `run` lives.
    LevelTimedScript* script = owned.get();
    ShippedStart run(data, std::move(owned));
    TeachingSeen seen;
    // Updates one hint from the state after the current frame and returns whether it is shown.
    // `on` and `off` are written once each, so a hint that comes back raises `shows` but leaves
    // the first times alone.
    const auto watch = [&](TeachingSeen::Hint& hint, const std::string& path, double now) {
        engine::Object* object = e2e::FindObject(run.engine, "GameUI", path);
        const bool shown = object && object->ActiveInHierarchy();
        if (shown && (hint.on < 0 || hint.off >= 0)) {
            ++hint.shows;
            if (hint.on < 0) hint.on = now;
            hint.text = object->GetComponent<engine::ui::RichText>()->text;
        }
        // A single frame with the text but without the hand is enough to clear the flag for good.
        if (shown && !HandVisible(run.engine)) hint.handWhileOn = false;
        if (!shown && hint.on >= 0 && hint.off < 0) hint.off = now;
        return shown;
    };
    // The first condition must come first: until the script has begun, its program time has no
    // meaning. The level's seconds therefore start to count only once its controller is up.
    while (!script->Begun() || run.Time() < script->ProgramTime(levelSeconds)) {
        run.Frame();
        const double now = run.Time();
        if (Core::PlayManager::IsNull()) continue;
        if (!script->Begun()) {
            // Lines the two starts up. If the controller appears at 2.5 s here and at 0.05 s under
            // a scene start, the script's 0 is placed at 2.45 s, and each tap meets the level at
            // the same age.
            script->Begin(now - levelUpAt);
            for (const engine::input::ScriptAction& action : script->Script().actions)
                seen.taps.push_back(script->ProgramTime(action.time));
            for (const engine::Scene* scene : run.engine.LoadedScenes())
                if (scene->Name().starts_with("Level") || scene->Name() == "TestLevel") seen.level = scene->Name();
        }
        const Core::PlayManager& manager = Core::PlayManager::Instance();
        const Core::Player* player = manager.player.Get();
        const bool attached = player && player->isAttached;
        // Set before the hints and the glow are read, so the frame of the catch is already left
        // out of the glow's maximum below.
        if (attached && seen.firstCatch < 0) seen.firstCatch = now;
        // The exact comparison is deliberate: `on` was copied from this same `now`, so it matches
        // only in the frame where the hint first appears, and the figure's motion is sampled just
        // once.
        if (watch(seen.kick, "Canvas/GamePlayScreen/KickHint", now) && seen.kick.on == now) {
            const auto* hips = player ? player->hipsRigidBody.Get() : nullptr;
            seen.flyingAndFallingAtKick = hips && !attached && hips->Velocity().y <= 0.0f;
        }
        watch(seen.letGo, "Canvas/GamePlayScreen/LetGoHint", now);
        if (manager.state == Core::PlayManager::State::Completed) seen.won = true;
        // Keeps the highest alpha seen, since a pulsing glow may be dark in any single frame.
        if (seen.firstCatch < 0)
            if (engine::Object* glow = e2e::FindObject(run.engine, seen.level, "RingRope/Ring/AttachPoint/Glow"))
                seen.glowBeforeCatch =
                    std::max(seen.glowBeforeCatch,
                             glow->GetComponent<engine::render::MeshRenderer>()->SharedMaterial()->Color().w);
    }
    return seen;
}

class Teaching : public ::testing::Test {
protected:
    Teaching() : data(scratch.path / "data") { engine::log::SetPrinting(false); }
    ~Teaching() override {
        // The override is static and would otherwise carry over into the next test in the process.
        Core::GameManager::OpenLoadingScreenOverride.reset();
        engine::log::SetPrinting(true);
    }
    const test_support::TempFolder scratch{"teach"};
    const fs::path data;  // made by the game's first start
    engine::log::Capture capture;
};

TEST_F(Teaching, AFreshStartShowsTheLoadingPanelThenTheHandUntilTheFirstTapStartsPlay) {
    // The tap at 3.50 s leaves time to look at the loading panel at 0.5 s and the waiting start
    // screen at 3.0 s, and is over by the last look at 3.6 s.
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
    ASSERT_TRUE(instruction && instruction->ActiveInHierarchy());
    EXPECT_EQ(instruction->GetComponent<engine::ui::Text>()->text, "TAP TO START");
    ASSERT_FALSE(Core::PlayManager::IsNull());
    EXPECT_EQ(Core::PlayManager::Instance().state, Core::PlayManager::State::WaitToStart);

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
    double guideShownAt = -1.0, guideGoneAt = -1.0, hintShownAt = -1.0, flashedAt = -1.0;
    float glowAlphaMax = 0.0f;
    bool glowLitAfterCatch = false, caught = false, sawGuide = false;
    std::string flashed;
    for (int frame = 1; frame <= 60 * 6; ++frame) {
        run.Frame();
        const double now = frame * kFrame;
        Core::KickGuide* guide = nullptr;
        // If several guides exist, the last one found is used.
        for (Core::KickGuide* g : engine.FindComponents<Core::KickGuide>()) guide = g;
        if (!guide || Core::PlayManager::IsNull()) continue;  // the level's scenes are still loading
        sawGuide = true;
        const bool hint = Shown(engine, "Canvas/GamePlayScreen/KickHint");
        if (hint && hintShownAt < 0) hintShownAt = now;
        if (guide->Shown() && guideShownAt < 0) guideShownAt = now;
        // Gone means that both the text and the hand are out of sight, so a hand still shrinking
        // delays this time.
        if (guideShownAt > 0 && guideGoneAt < 0 && !hint && !HandVisible(engine)) guideGoneAt = now;

        engine::Object* glow = e2e::FindObject(engine, "TestLevel", "RingRope/Ring/AttachPoint/Glow");
        ASSERT_NE(glow, nullptr);
        const float alpha = glow->GetComponent<engine::render::MeshRenderer>()->SharedMaterial()->Color().w;
        const Core::PlayManager& manager = Core::PlayManager::Instance();
        if (manager.player && manager.player->isAttached) caught = true;
        if (!caught) glowAlphaMax = std::max(glowAlphaMax, alpha);
        // The tweens of a running half-pulse finish on the material the stop replaced.
        if (caught && now > 5.0 && alpha > 0.01f) glowLitAfterCatch = true;

        if (flashedAt < 0) {
            engine::Object* label = e2e::FindObject(engine, "GameUI", "Canvas/GamePlayScreen/Praise");
            ASSERT_NE(label, nullptr);
            const auto* text = label->GetComponent<engine::ui::Text>();
            // The label can be active while still transparent, so it counts as flashed only above
            // half opacity. Only the first flash is kept.
            if (label->ActiveInHierarchy() && text->color.w > 0.5f) {
                flashedAt = now;
                flashed = text->text;
            }
        }
    }
    ASSERT_TRUE(sawGuide) << "the first level carries the kick guide";
    // Launched at 0.5 s, kicked at 2.2 s.
    EXPECT_GT(guideShownAt, 0.5);
    EXPECT_LT(guideShownAt, 2.2);
    EXPECT_NEAR(hintShownAt, guideShownAt, 1e-6) << "the text comes with the hand";
    EXPECT_GE(guideGoneAt, 2.2);
    // The window of 0.1 s allows about six frames for the hand to shrink away after the tap.
    EXPECT_LT(guideGoneAt, 2.3) << "the kick's tap takes the guide away";
    EXPECT_TRUE(caught);
    EXPECT_GT(glowAlphaMax, 0.5f) << "the first ring's attach point pulsed visibly before the catch";
    EXPECT_FALSE(glowLitAfterCatch) << "and went back to unlit once caught";
    EXPECT_GT(flashedAt, 2.2);
    EXPECT_TRUE(praise.count(flashed)) << "'" << flashed << "' is not one of the catch's wordings";
}

TEST_F(Teaching, AFreshStartTeachesTheLetGoAtTheFirstCatchAndTheKickAtTheFirstTopOutInTheFirstLevel) {
    const TeachingSeen seen = PlayFromTheStart(data, "Level1", 17.0);
    ASSERT_EQ(seen.level, "Level1") << "a fresh progression starts at the catalogue's first level";
    EXPECT_TRUE(seen.won) << "the shipped script plays the level behind the start as it does under --scene";
    EXPECT_GT(seen.glowBeforeCatch, 0.5f) << "the first ring's attach point pulsed before the first catch";

    ASSERT_GT(seen.firstCatch, 0.0);
    EXPECT_EQ(seen.letGo.text, "TAP TO LET GO!");
    EXPECT_NEAR(seen.letGo.on, seen.firstCatch, kFrame + 1e-6) << "shown as the figure first hangs";
    const double release = seen.FirstTapAfter(seen.letGo.on);
    ASSERT_GT(release, 0.0);
    EXPECT_GE(seen.letGo.off, release - 1e-6);
    // The state is read at frame ends, so the hint may go up to one frame after the tap. A tap at
    // 5.005 s is first seen at the frame ending near 5.017 s, inside the limit of about 5.022 s.
    EXPECT_LE(seen.letGo.off, release + kFrame + 1e-6) << "the tap that throws the figure on takes it away";
    EXPECT_EQ(seen.letGo.shows, 1) << "later catches need no telling";
    EXPECT_TRUE(seen.letGo.handWhileOn) << "the hand taps beside the text";

    EXPECT_EQ(seen.kick.text, "TAP TO KICK!");
    ASSERT_GT(seen.kick.on, 0.0) << "the figure tops out in the air before any kick of its own";
    EXPECT_TRUE(seen.flyingAndFallingAtKick) << "shown at a top-out, not while hanging or rising";
    const double kick = seen.FirstTapAfter(seen.kick.on);
    ASSERT_GT(kick, 0.0);
    EXPECT_GE(seen.kick.off, kick - 1e-6);
    EXPECT_LE(seen.kick.off, kick + kFrame + 1e-6) << "the kick's tap takes it away";
    EXPECT_EQ(seen.kick.shows, 1);
    EXPECT_TRUE(seen.kick.handWhileOn);
    EXPECT_EQ(capture.Count(engine::log::Level::Error), 0) << (capture.Texts().empty() ? "" : capture.Texts()[0]);
}

TEST_F(Teaching, ALaterPassThroughTheCatalogueTeachesNothingEvenInTheLevelsThatCarryTheGuide) {
    {
        // The inner scope ends this game before the next is built; its destructor clears the
        // current resources, which would otherwise pull them from under the later run. It also
        // leaves the persistent path pointing at `data`, ready for the saves below.
        ShippedStart first(data, "");  // the version check's settings file, as after a first start
        first.RunTo(0.1);
    }
    struct Pass {
        int32_t progression;
        const char* level;
    };
    // The last level of the first pass, and the first level met again.
    const std::vector<std::string> catalogue = e2e::Catalogue();
    // Progression counts from zero, so with ten levels 9 is the last one and 10 comes round to
    // Level1 again.
    const auto last = static_cast<int32_t>(catalogue.size()) - 1;
    for (const Pass pass : {Pass{last, catalogue.back().c_str()}, Pass{last + 1, "Level1"}}) {
        SCOPED_TRACE(pass.level);
        Core::MainProgressionSaveData main;
        main.mainProgression = pass.progression;
        Core::CoreProgressionsSaveData cores;
        // Both records carry the same number and are saved before the play starts, since the level
        // is chosen from them while it boots.
        cores.coreProgressions["GameplayCore"] = pass.progression;
        Core::UserDataController::SaveDataTogether(cores, main, "");

        const TeachingSeen seen = PlayFromTheStart(data, pass.level, 8.0);
        ASSERT_EQ(seen.level, pass.level);
        // Without a catch the silence below would prove nothing, as the let-go hint would have had
        // no occasion to appear.
        EXPECT_GT(seen.firstCatch, 0.0) << "the figure met a ring, where the first pass taught letting go";
        EXPECT_EQ(seen.letGo.shows, 0);
        EXPECT_EQ(seen.kick.shows, 0);
        EXPECT_LT(seen.glowBeforeCatch, 0.01f) << "and the first ring stays unlit";
    }
}

}  // namespace
