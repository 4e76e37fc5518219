#pragma once
// Tweens: a value driven from where it is to an end value over a duration, with an ease.
//
//   tween::Move(coin, counterPosition, 1.0f).SetEase(tween::Ease::Linear);
//   tween::To([&] { return fill.amount; }, [&](float v) { fill.amount = v; }, 1.0f, 2.0f)
//       .SetTarget(fill.Owner())
//       .OnComplete([&] { ... });
//   tween::DelayedCall(3.0f, [] { LoadNext(); }, /*ignoreTimeScale=*/true);
//
// Timing. Tweens are advanced once a frame, in Update, by a hidden runner component that lives
// in the persistent scene (made on first use). A tween advances from the first frame after the
// one in which it was made, so the fluent settings given right after creation always apply; it
// reads its start value when its delay has passed, and reaches its end value exactly in the
// frame in which its time (delay plus loops x duration) is used up, with OnComplete in that frame.
// A duration of 0 or less plays once and ends in its first frame.
//
// Lifetime. Tweens of objects hold them as Ref<Object>: a tween whose target has been destroyed
// (or is being destroyed) is killed without touching it and without callbacks. A handle outlives
// its tween safely: once the tween has ended every call on it does nothing.

#include <cstdint>
#include <functional>

#include "engine/core/math.h"
#include "engine/tween/ease.h"

namespace engine {
class Object;
}

namespace engine::tween {

enum class LoopType : int32_t {
    Restart = 0,  // every loop runs start -> end
    Yoyo = 1,     // odd loops run end -> start
};

enum class RotateMode : int32_t {
    Shortest = 0,  // slerp to the end rotation: at most 180 degrees
    Euler = 1,     // interpolate Euler angles: 360 turns a full circle
};

// Everything a tween can be given beside its value; the fluent setters of Tween write these.
struct TweenSettings {
    Ease ease = kDefaultEase;
    float delay = 0.0f;  // seconds before the tween starts, once
    int32_t loops = 1;   // -1: forever
    LoopType loopType = LoopType::Restart;
    bool ignoreTimeScale = false;  // run on unscaled time: goes on while the time scale is 0
    bool relative = false;         // the end value is an offset from the start value
    bool from = false;             // swap: run from the given value to the current one
};

// A handle to a tween; the default one is null. Cheap to copy.
class Tween {
public:
    Tween() = default;

    // True until the tween completes or is killed.
    bool IsActive() const;
    // Active and not paused (a tween waiting out its delay is playing).
    bool IsPlaying() const;
    explicit operator bool() const { return IsActive(); }

    // Settings take effect at once; delay, relative and From only before the tween has started.
    Tween& SetEase(Ease ease);
    Tween& SetDelay(float seconds);
    Tween& SetLoops(int32_t loops, LoopType type = LoopType::Restart);
    Tween& SetIgnoreTimeScale(bool ignore = true);
    Tween& SetRelative(bool relative = true);
    // Runs from the given end value to the value found at the start (it jumps there first).
    Tween& From();
    Tween& Set(const TweenSettings& settings);
    // Ties the tween's life to an object (for getter/setter tweens of something it owns).
    Tween& SetTarget(Object& target);
    // Runs once, in the frame the tween completes or in Complete()/Kill(true). Replaces an earlier one.
    Tween& OnComplete(std::function<void()> callback);

    // Ends the tween. With `complete` it first jumps to its end value and runs OnComplete.
    void Kill(bool complete = false);
    void Complete() { Kill(true); }
    void Pause();
    void Play();

    // Seconds played since creation, delay included (0 for a null handle).
    float Elapsed() const;

    friend bool operator==(const Tween&, const Tween&) = default;

private:
    friend class TweenRunner;
    Tween(uint32_t slot, uint64_t serial) : _slot(slot), _serial(serial) {}
    uint32_t _slot = 0;
    uint64_t _serial = 0;  // unique for the life of the process, so a stale handle never matches
};

// --- object tweens (world or local position, local scale, rotation as Euler degrees)
Tween Move(Object& object, Vec3 end, float duration);
Tween MoveLocal(Object& object, Vec3 end, float duration);
Tween Scale(Object& object, Vec3 end, float duration);
Tween Scale(Object& object, float end, float duration);
Tween Rotate(Object& object, Vec3 endEulerDegrees, float duration, RotateMode mode = RotateMode::Shortest);
Tween RotateLocal(Object& object, Vec3 endEulerDegrees, float duration, RotateMode mode = RotateMode::Shortest);

// --- any value through a getter and a setter (sizes, fills, colours, alphas). The getter is read
// once, at the start; the setter runs every frame. Give SetTarget when they reach into an object.
Tween To(std::function<float()> getter, std::function<void(float)> setter, float end, float duration);
Tween To(std::function<Vec2()> getter, std::function<void(Vec2)> setter, Vec2 end, float duration);
Tween To(std::function<Vec3()> getter, std::function<void(Vec3)> setter, Vec3 end, float duration);
// Colours, RGBA.
Tween To(std::function<Vec4()> getter, std::function<void(Vec4)> setter, Vec4 end, float duration);

// Runs `callback` once `seconds` have passed (at the earliest in the next frame).
Tween DelayedCall(float seconds, std::function<void()> callback, bool ignoreTimeScale = false);

// Kills every tween of `target` (made on it or tied to it with SetTarget); returns how many.
int32_t KillAll(Object& target, bool complete = false);
// Kills every tween of the running engine.
int32_t KillAll(bool complete = false);
// Tweens not yet completed or killed.
int32_t ActiveCount();

}  // namespace engine::tween
