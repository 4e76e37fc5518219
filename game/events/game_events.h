#pragma once
// Every typed event of the game. Each class is its own bus key and has static Send (the forms
// below), Subscribe and Unsubscribe. Where an event takes one parameter list only, Subscribe takes
// a TypedEventHandler of that list, so a handler of another list does not compile; the others
// take any handler, and each send reaches the handlers whose parameter count equals its own.
//
// Subscribing a member: `UpdateCoinEvent::Subscribe({this, &CoinCounter::UpdateCoins});`
// an overloaded one: `CameraChangeEvent::Subscribe(EventHandler::Of<void(CameraCode)>(this,
// &CameraManager::ChangeCamera));`

#include <cstdint>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "game/events/event_args.h"
#include "game/events/event_enums.h"
#include "game/events/event_handler.h"
#include "game/events/event_helper_functions.h"
#include "game/events/event_key.h"

namespace Core {

// Empty base of most events; it plays no part in dispatch.
class GameEvent {};

// Empty base of mutable argument objects.
class EventArgs {};

// Filled in by the wallet's handler; stays 0 when nobody handles the request.
class RequestCoinEventArgs : public EventArgs {
public:
    int32_t numberOfCoins = 0;
};

// Filled in by the progression component's handler; stays 0 when nobody handles the request.
class ProgressionStatusEventArgs : public EventArgs {
public:
    int32_t levelIndex = 0;
};

// Subscribe, Unsubscribe and the key of event class E.
template <class E, class Handler = EventHandler>
class EventOperations {
public:
    using HandlerType = Handler;
    static EventKey Key() { return EventKey::Of<E>(); }
    static void Subscribe(const Handler& handler) { EventHelperFunctions::Subscribe(Key(), handler); }
    static void Unsubscribe(const EventHandler& handler) { EventHelperFunctions::Unsubscribe(Key(), handler); }

protected:
    static void SendArgs(const ArgList& argumentList) { EventHelperFunctions::Send(Key(), argumentList); }
};

class AddCoinEvent : public GameEvent, public EventOperations<AddCoinEvent> {
public:
    static void Send(int32_t coinsToAdd, bool save) { SendArgs({coinsToAdd, save}); }
};

// Derives from a component type as the game has always had it; it is never attached.
class AddCoinToTheCounterEvent : public engine::Component, public EventOperations<AddCoinToTheCounterEvent> {
public:
    static void Send(int32_t coinNumber) { SendArgs({coinNumber}); }
};

class CameraChangeEvent : public GameEvent, public EventOperations<CameraChangeEvent> {
public:
    static void Send(CameraCode cameraCode) { SendArgs({cameraCode}); }
    static void Send(CameraCode cameraCode, float time) { SendArgs({cameraCode, time}); }
};

class CameraShakeEvent : public EventOperations<CameraShakeEvent> {
public:
    static void Send(float strength, float duration) { SendArgs({strength, duration}); }
};

class CoinCollectEvent : public GameEvent, public EventOperations<CoinCollectEvent> {
public:
    static void Send(engine::Vec3 worldPos) { SendArgs({worldPos}); }
};

class FeedbackEvent : public GameEvent, public EventOperations<FeedbackEvent> {
public:
    static void Send(FeedbackType feedbackType, float duration) { SendArgs({feedbackType, duration}); }
};

class GamePlayingEndedEvent : public EventOperations<GamePlayingEndedEvent, TypedEventHandler<>> {
public:
    static void Send() { SendArgs({}); }
};

class GameStartedEvent : public GameEvent, public EventOperations<GameStartedEvent> {
public:
    static void Send() { SendArgs({}); }
};

class GameStartedPlayingEvent : public EventOperations<GameStartedPlayingEvent, TypedEventHandler<>> {
public:
    static void Send() { SendArgs({}); }
};

// Handlers receive two values: the id (std::string) and the values as one ArgList, so a handler
// reads `(const std::string& id, const ArgList& args)` and unpacks what it expects.
class GenericEvent : public EventOperations<GenericEvent> {
public:
    static void Send(std::string_view id, ArgList args) { SendArgs({id, std::move(args)}); }
};

class InitializeLoadingScreenEvent : public GameEvent,
                                     public EventOperations<InitializeLoadingScreenEvent, TypedEventHandler<>> {
public:
    static void Send() { SendArgs({}); }
};

class LevelEndedEvent : public EventOperations<LevelEndedEvent, TypedEventHandler<>> {
public:
    static void Send() { SendArgs({}); }
};

class LevelStartedEvent : public GameEvent, public EventOperations<LevelStartedEvent, TypedEventHandler<>> {
public:
    static void Send() { SendArgs({}); }
};

class LoadCurrentProgressionEvent : public GameEvent,
                                    public EventOperations<LoadCurrentProgressionEvent, TypedEventHandler<>> {
public:
    static void Send() { SendArgs({}); }
};

class PlayerLoseEvent : public EventOperations<PlayerLoseEvent, TypedEventHandler<>> {
public:
    static void Send() { SendArgs({}); }
};

class PlayerWinEvent : public EventOperations<PlayerWinEvent, TypedEventHandler<>> {
public:
    static void Send() { SendArgs({}); }
};

class ProgressBarFillEvent
    : public GameEvent,
      public EventOperations<ProgressBarFillEvent, TypedEventHandler<std::string, float, int32_t>> {
public:
    static void Send(std::string_view elementID, float ratio, int32_t index) { SendArgs({elementID, ratio, index}); }
};

class ProgressLoadingScreenEvent : public EventOperations<ProgressLoadingScreenEvent, TypedEventHandler<float>> {
public:
    static void Send(float ratio) { SendArgs({ratio}); }
};

class ProgressionEvent : public GameEvent, public EventOperations<ProgressionEvent> {
public:
    static void Send() { SendArgs({}); }
};

// Request: the handler sets eventArgs.levelIndex before Send returns.
class ProgressionStatusEvent : public EventOperations<ProgressionStatusEvent> {
public:
    static void Send(ProgressionStatusEventArgs& eventArgs) { SendArgs({&eventArgs}); }
};

class RankingEvent : public EventOperations<RankingEvent, TypedEventHandler<PlayerType, float>> {
public:
    static void Send(PlayerType playerType, float ratio) { SendArgs({playerType, ratio}); }
};

class ReduceCoinEvent : public GameEvent, public EventOperations<ReduceCoinEvent> {
public:
    static void Send(int32_t coinsToReduce, bool save) { SendArgs({coinsToReduce, save}); }
};

// Request: the handler sets e.numberOfCoins before Send returns.
class RequestCoinEvent : public GameEvent, public EventOperations<RequestCoinEvent> {
public:
    static void Send(RequestCoinEventArgs& e) { SendArgs({&e}); }
};

class SaveCoinEvent : public GameEvent, public EventOperations<SaveCoinEvent> {
public:
    static void Send() { SendArgs({}); }
};

class SetActiveUIElementEvent : public EventOperations<SetActiveUIElementEvent> {
public:
    static void Send(std::string_view elementID, bool isActive) { SendArgs({elementID, isActive}); }
};

class SetScreenEvent : public GameEvent, public EventOperations<SetScreenEvent> {
public:
    static void Send(ScreenCode screenCode, float time) { SendArgs({screenCode, time}); }
    static void Send(ScreenCode screenCode) { SendArgs({screenCode}); }
};

class UpdateCoinCountersEvent : public EventOperations<UpdateCoinCountersEvent, TypedEventHandler<>> {
public:
    static void Send() { SendArgs({}); }
};

class UpdateCoinEvent : public GameEvent, public EventOperations<UpdateCoinEvent, TypedEventHandler<int32_t>> {
public:
    static void Send(int32_t newCoinsAmount) { SendArgs({newCoinsAmount}); }
};

}  // namespace Core
