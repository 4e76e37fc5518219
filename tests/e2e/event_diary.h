#pragma once
// What the end-to-end runs listen to: the game-wide events of the level flow, heard from an object
// of the scene that outlives every level change. Attach it once the engine exists; it subscribes
// when made and unsubscribes when its object goes.

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "game/events/game_events.h"

namespace e2e {

class EventDiary : public engine::Component {
public:
    std::vector<Core::ScreenCode> screens;
    int reloads = 0;        // LoadCurrentProgressionEvent
    int progressions = 0;   // ProgressionEvent
    int playingStarts = 0;  // GameStartedPlayingEvent
    // The three events that leave the playing state, as marks in the order sent: L (LevelEnded),
    // P (Progression), G (GamePlayingEnded).
    std::string leaving;

    static EventDiary& Attach(engine::Engine& engine) {
        return engine.PersistentScene().CreateObject("EventDiary").AddComponent<EventDiary>();
    }

protected:
    void Awake() override {
        Core::SetScreenEvent::Subscribe(Core::EventHandler::Of<void(Core::ScreenCode)>(this, &EventDiary::OnScreen));
        Core::LoadCurrentProgressionEvent::Subscribe({this, &EventDiary::OnReload});
        Core::ProgressionEvent::Subscribe({this, &EventDiary::OnProgression});
        Core::GameStartedPlayingEvent::Subscribe({this, &EventDiary::OnPlayingStarted});
        Core::LevelEndedEvent::Subscribe({this, &EventDiary::OnLevelEnded});
        Core::GamePlayingEndedEvent::Subscribe({this, &EventDiary::OnPlayingEnded});
    }
    void OnDestroy() override {
        Core::SetScreenEvent::Unsubscribe(Core::EventHandler::Of<void(Core::ScreenCode)>(this, &EventDiary::OnScreen));
        Core::LoadCurrentProgressionEvent::Unsubscribe({this, &EventDiary::OnReload});
        Core::ProgressionEvent::Unsubscribe({this, &EventDiary::OnProgression});
        Core::GameStartedPlayingEvent::Unsubscribe({this, &EventDiary::OnPlayingStarted});
        Core::LevelEndedEvent::Unsubscribe({this, &EventDiary::OnLevelEnded});
        Core::GamePlayingEndedEvent::Unsubscribe({this, &EventDiary::OnPlayingEnded});
    }

private:
    void OnScreen(Core::ScreenCode code) { screens.push_back(code); }
    void OnReload() { ++reloads; }
    void OnProgression() {
        ++progressions;
        leaving += 'P';
    }
    void OnPlayingStarted() { ++playingStarts; }
    void OnLevelEnded() { leaving += 'L'; }
    void OnPlayingEnded() { leaving += 'G'; }
};

}  // namespace e2e
