/*
 * Plays the game flow from the start state through playing to a win or a loss and compares the
 * events it sends, in order. Finger input is pushed into an event source and reaches the states
 * when an engine frame runs, while wins and deaths arrive through static calls. The recorder, the
 * camera and the input manager live in a scene of their own, so they outlast the level whose
 * unloading is tested. Tests clear the journal before each step, so an expected list holds only
 * what that step sent.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/input/event_source.h"
#include "engine/input/input_system.h"
#include "engine/render/camera.h"
#include "game/events/game_events.h"
#include "game/input/input_manager.h"
#include "game/states/game_states.h"

namespace {

using namespace Core;
using Journal = std::vector<std::string>;
constexpr float kFrame = 1.0f / 60.0f;

// Writes every game flow event it hears to the journal.
class EventRecorder : public engine::Component {
public:
    Journal journal;

    // The recorder must subscribe before a manager runs its first frame, or the opening
    // GameStarted would be missed. The camera event carries two values, so its handler spells out
    // the signature.
    void Subscribe() {
        GameStartedEvent::Subscribe({this, &EventRecorder::Started});
        GameStartedPlayingEvent::Subscribe({this, &EventRecorder::StartedPlaying});
        LevelEndedEvent::Subscribe({this, &EventRecorder::LevelEnded});
        ProgressionEvent::Subscribe({this, &EventRecorder::Progression});
        GamePlayingEndedEvent::Subscribe({this, &EventRecorder::PlayingEnded});
        SetScreenEvent::Subscribe({this, &EventRecorder::Screen});
        CameraChangeEvent::Subscribe(EventHandler::Of<void(CameraCode, float)>(this, &EventRecorder::Camera));
    }

    void Started() { journal.push_back("GameStarted"); }
    void StartedPlaying() { journal.push_back("GameStartedPlaying"); }
    void LevelEnded() { journal.push_back("LevelEnded"); }
    void Progression() { journal.push_back("Progression"); }
    void PlayingEnded() { journal.push_back("GamePlayingEnded"); }
    // Codes are written as numbers and the expected strings are built with the same cast, so the
    // tests do not depend on the values behind the names.
    void Screen(ScreenCode code) { journal.push_back("Screen " + std::to_string(static_cast<int32_t>(code))); }
    void Camera(CameraCode code, float time) {
        // std::to_string prints a float with six decimals, so 0.5 becomes "0.500000"; the expected
        // text has to be made the same way.
        journal.push_back("Camera " + std::to_string(static_cast<int32_t>(code)) + " " + std::to_string(time));
    }
};

const std::string kScreenGamePlay = "Screen " + std::to_string(static_cast<int32_t>(ScreenCode::GamePlay));

struct GameFlowTest : ::testing::Test {
    GameFlowTest() {
        engine::log::SetPrinting(false);
        auto source = std::make_unique<engine::input::EventInputSource>();
        // The pointer is taken before the source is moved into the input system, which owns it
        // from then on. It stays valid as long as the engine keeps that system.
        events = source.get();
        engine.AddSystem(std::make_unique<engine::input::InputSystem>(std::move(source)));
        // The first scene keeps the bus, the input manager and the camera; the level comes and goes.
        engine::Scene& first = engine.CreateScene("First");
        first.CreateObject("Main Camera").AddComponent<engine::render::Camera>();
        recorder = &first.CreateObject("Recorder").AddComponent<EventRecorder>();
        recorder->Subscribe();
        InputManager::Instance();
        level = &engine.CreateScene("Level");
    }
    ~GameFlowTest() override { engine::log::SetPrinting(true); }

    GameStateManager& AddManager() { return level->CreateObject("GameFlow").AddComponent<GameStateManager>(); }

    // Press and release each get a frame, so a tap takes two frames. Without the release, the
    // finger would still be down when the next tap begins.
    void Tap(int32_t finger = 0) {
        events->PushFingerDown(finger, {540, 960});
        engine.Frame(kFrame);
        events->PushFingerUp(finger, {540, 960});
        engine.Frame(kFrame);
    }

    template <class T>
    static bool Is(const GameStateManager& manager) {
        // A missing state gives a null cast and counts as false. The pending check keeps out a
        // state that has been marked for destruction but whose object still exists.
        auto* state = dynamic_cast<T*>(manager.currentBehaviour.Get());
        return state && !state->IsDestroyPending();
    }

    Journal& Heard() { return recorder->journal; }

    engine::Engine engine;
    engine::input::EventInputSource* events = nullptr;
    engine::Scene* level = nullptr;
    EventRecorder* recorder = nullptr;
};

TEST_F(GameFlowTest, FirstTapGoesFromStartToPlayingAndSetsTheGamePlayScreen) {
    GameStateManager& manager = AddManager();
    engine.Frame(kFrame);
    ASSERT_TRUE(Is<GameStartState>(manager));
    EXPECT_EQ(GameStateManager::Instance.Get(), &manager);
    EXPECT_EQ(Heard(), (Journal{"GameStarted"}));
    EXPECT_EQ(manager.Owner().Child(0).Name(), "GameStartState");

    Heard().clear();
    Tap();
    EXPECT_TRUE(Is<GamePlayingState>(manager));
    // The screen event belongs to leaving the start state and the other to entering the playing
    // state, so their order shows exit before entry.
    EXPECT_EQ(Heard(), (Journal{kScreenGamePlay, "GameStartedPlaying"}));
    ASSERT_EQ(manager.Owner().ChildCount(), 1u);
    EXPECT_EQ(manager.Owner().Child(0).Name(), "GamePlayingState");

    Heard().clear();
    Tap();
    EXPECT_TRUE(Heard().empty()) << "later taps are not this machine's business";
}

TEST_F(GameFlowTest, ATapBeforeTheManagersFirstFrameDoesNothingToIt) {
    // No manager exists during this tap, and the press must not be kept and handed to one that is
    // added later.
    Tap();
    GameStateManager& manager = AddManager();
    engine.Frame(kFrame);
    EXPECT_TRUE(Is<GameStartState>(manager));
    EXPECT_EQ(Heard(), (Journal{"GameStarted"}));
}

TEST_F(GameFlowTest, TwoTapsInOneFrameChangeStateOnce) {
    GameStateManager& manager = AddManager();
    engine.Frame(kFrame);
    Heard().clear();
    events->PushFingerDown(0, {100, 100});
    // The second finger goes down in the same frame, when the first has already caused the change.
    // A start state that still listened would leave twice and send the pair of events again.
    events->PushFingerDown(1, {900, 900});
    engine.Frame(kFrame);
    EXPECT_TRUE(Is<GamePlayingState>(manager));
    EXPECT_EQ(Heard(), (Journal{kScreenGamePlay, "GameStartedPlaying"}));
}

TEST_F(GameFlowTest, UnloadingTheLevelLeavesTheCurrentStateWithItsEvents) {
    struct Case {
        const char* name;
        int taps;
        Journal heard;
    };
    // The expected events are those a state sends on its exit: the playing state ends the level,
    // while the start state sends the GamePlay screen even though no play follows.
    const std::vector<Case> cases = {
        {"playing", 1, {"LevelEnded", "Progression", "GamePlayingEnded"}},
        {"start", 0, {kScreenGamePlay}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh scene with its own name, and the member is pointed at it because
        // AddManager and the unload request both use it.
        level = &engine.CreateScene(std::string("Level ") + c.name);
        AddManager();
        engine.Frame(kFrame);
        for (int i = 0; i < c.taps; ++i) Tap();
        Heard().clear();
        engine.RequestUnloadScene(level->Name());
        engine.Frame(kFrame);
        EXPECT_EQ(Heard(), c.heard);
        EXPECT_FALSE(GameStateManager::Instance) << "the last manager reads as null once it is gone";
    }
}

TEST_F(GameFlowTest, TheCurrentFigureDyingWhilePlayingLosesTheLevel) {
    GameStateManager& manager = AddManager();
    engine.Frame(kFrame);
    // The call is static and finds the manager through its Instance. In the start state it has to
    // be ignored.
    GameStateManager::OnCurrentFigureDied();
    EXPECT_TRUE(Is<GameStartState>(manager)) << "nothing is lost before the game is played";

    Tap();
    Heard().clear();
    GameStateManager::OnCurrentFigureDied();
    EXPECT_TRUE(Is<GameLoseState>(manager));
    const std::string screenFail = "Screen " + std::to_string(static_cast<int32_t>(ScreenCode::LevelEndFail));
    const std::string cameraLose =
        "Camera " + std::to_string(static_cast<int32_t>(CameraCode::LevelLose)) + " " + std::to_string(0.5f);
    // The first three events come from leaving the playing state and the last two from entering
    // the lose state, with 0.5 as the time passed to the camera.
    EXPECT_EQ(Heard(), (Journal{"LevelEnded", "Progression", "GamePlayingEnded", screenFail, cameraLose}));

    Heard().clear();
    GameStateManager::OnCurrentFigureDied();
    // The unload exits the lose state, which sends nothing, so the level is not ended or the
    // progression stepped a second time.
    engine.RequestUnloadScene("Level");
    engine.Frame(kFrame);
    EXPECT_TRUE(Heard().empty()) << "a second death and the unload of a lost level send nothing";
}

TEST_F(GameFlowTest, WinStateWritesItsLogLine) {
    GameStateManager& manager = AddManager();
    engine.Frame(kFrame);
    engine::log::Capture capture;
    // The change is made directly, without playing first. The capture starts after the first
    // frame, so the win line is the first one in it and can be read at index 0.
    manager.ChangeBehaviour<GameWinState>();
    EXPECT_EQ(capture.Count("Game win state"), 1);
    EXPECT_EQ(capture.Lines().at(0).level, engine::log::Level::Info);
}

TEST_F(GameFlowTest, PlayerWinWhilePlayingWinsTheLevelAndLaterEndsChangeNothing) {
    GameStateManager& manager = AddManager();
    engine.Frame(kFrame);
    // This win comes before the first tap, so the machine must stay in its start state.
    PlayerWinEvent::Send();
    EXPECT_TRUE(Is<GameStartState>(manager)) << "nothing is won before the game is played";

    Tap();
    Heard().clear();
    engine::log::Capture capture;
    PlayerWinEvent::Send();
    EXPECT_TRUE(Is<GameWinState>(manager));
    EXPECT_EQ(capture.Count("Game win state"), 1);
    const std::string screenWin = "Screen " + std::to_string(static_cast<int32_t>(ScreenCode::LevelEndWin));
    const std::string cameraWin =
        "Camera " + std::to_string(static_cast<int32_t>(CameraCode::LevelWin)) + " " + std::to_string(0.5f);
    EXPECT_EQ(Heard(), (Journal{"LevelEnded", "Progression", "GamePlayingEnded", screenWin, cameraWin}));

    Heard().clear();
    PlayerWinEvent::Send();
    // A win and a death can both happen in one level. Only the playing state reacts to them, so
    // the first to arrive decides and the other is dropped.
    GameStateManager::OnCurrentFigureDied();
    EXPECT_TRUE(Is<GameWinState>(manager)) << "a death after the win changes nothing";
    engine.RequestUnloadScene("Level");
    engine.Frame(kFrame);
    EXPECT_TRUE(Heard().empty()) << "a second win, a death and the unload of a won level send nothing";
}

TEST_F(GameFlowTest, AWinAfterTheDeathChangesNothing) {
    GameStateManager& manager = AddManager();
    engine.Frame(kFrame);
    Tap();
    // The reverse order of the win test: the level is already lost when the win arrives, and the
    // progression must not be stepped again.
    GameStateManager::OnCurrentFigureDied();
    Heard().clear();
    PlayerWinEvent::Send();
    EXPECT_TRUE(Is<GameLoseState>(manager));
    EXPECT_TRUE(Heard().empty());
}

}  // namespace
