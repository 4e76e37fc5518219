/*
 * Turns tween requests into records for TweenRunner and lets handles change those records later. A
 * maker builds a driver, which knows how to read and write one kind of value, and the runner calls
 * its Start once the delay has passed, then Apply each frame. Handle methods look their record up
 * anew on every call, so they do nothing once it has ended. Settings that Start consumes, or that
 * fix when it happens, are locked after the start.
 */
#include "engine/tween/tween.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/object.h"
#include "engine/tween/internal/tween_runner.h"

namespace engine::tween {

namespace {

// glm::mix is x * (1 - a) + y * a: exactly x at 0 and y at 1.
template <class T>
T Mix(const T& a, const T& b, float t) {
    return glm::mix(a, b, t);
}

template <class T>
class ValueDriver final : public detail::Driver {
public:
    ValueDriver(std::function<T()> getter, std::function<void(T)> setter, T given)
        : _getter(std::move(getter)), _setter(std::move(setter)), _given(given) {}

    // Relative is resolved before the from swap. With a current value of 10 and a given 5,
    // relative alone runs 10 to 15, and relative with from runs 15 to 10. The from jump happens
    // here, so a delayed tween keeps its current value until the delay is over.
    void Start(const TweenSettings& s) override {
        const T current = _getter();
        const T given = s.relative ? current + _given : _given;
        _start = s.from ? given : current;
        _end = s.from ? current : given;
        if (s.from) _setter(_start);
    }
    // The fraction is not clamped, so an ease that leaves 0..1 carries the value past its ends.
    void Apply(float fraction) override { _setter(Mix(_start, _end, fraction)); }

private:
    std::function<T()> _getter;
    std::function<void(T)> _setter;
    T _given;
    T _start{};
    T _end{};
};

// Turns an object in one of two ways. Euler mode blends angles, so 0 to 360 degrees is a full
// circle; the other blends quaternions, for which those two ends are the same rotation and nothing
// would move.
class RotationDriver final : public detail::Driver {
public:
    RotationDriver(Ref<Object> object, bool local, Vec3 euler, RotateMode mode)
        : _object(object), _local(local), _given(euler), _mode(mode) {}

    void Start(const TweenSettings& s) override {
        const Quat current = Read();
        if (_mode == RotateMode::Euler) {
            const Vec3 now = ToEuler(current);
            const Vec3 given = s.relative ? now + _given : _given;
            _startEuler = s.from ? given : now;
            _endEuler = s.from ? now : given;
        } else {
            // The relative turn is multiplied on the right, so it is about the object's own axes,
            // whereas Euler mode adds the angles component by component.
            const Quat given = s.relative ? current * Euler(_given) : Euler(_given);
            _start = s.from ? given : current;
            _end = s.from ? current : given;
        }
        if (s.from) Apply(0.0f);
    }
    void Apply(float fraction) override {
        Object* object = _object.Get();
        if (!object) return;
        // The end rotation is used as stored at exactly 1, so slerp and normalize add no rounding
        // to the final pose.
        const Quat q = _mode == RotateMode::Euler ? Euler(Mix(_startEuler, _endEuler, fraction))
                       : fraction == 1.0f         ? _end
                                                  : glm::normalize(glm::slerp(_start, _end, fraction));
        if (_local)
            object->SetLocalRotation(q);
        else
            object->SetRotation(q);
    }

private:
    Quat Read() const {
        Object& object = *_object;
        return _local ? object.LocalRotation() : object.Rotation();
    }

    Ref<Object> _object;
    bool _local;
    Vec3 _given;
    RotateMode _mode;
    Quat _start{1.0f, 0.0f, 0.0f, 0.0f}, _end{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 _startEuler{0.0f}, _endEuler{0.0f};
};

// A null target leaves hasTarget false, which tells the runner that there is no object to check.
// With hasTarget set, a target reference that reads null means the object is gone and the tween is
// dropped.
Tween Launch(std::unique_ptr<detail::Driver> driver, float duration, Object* target) {
    auto record = std::make_unique<detail::Record>();
    record->duration = duration;
    record->driver = std::move(driver);
    if (target) {
        record->hasTarget = true;
        record->target = target;
    }
    return TweenRunner::Get().Add(std::move(record));
}

template <class T>
Tween LaunchValue(std::function<T()> getter, std::function<void(T)> setter, T end, float duration, Object* target) {
    return Launch(std::make_unique<ValueDriver<T>>(std::move(getter), std::move(setter), end), duration, target);
}

// Object accessors hold the object as a Ref; the runner also checks it before every call.
template <class T>
Tween LaunchOn(Object& object, T end, float duration, T (Object::*get)() const, void (Object::*set)(T)) {
    Ref<Object> ref(object);
    // The getter dereferences without a test because it runs from Start, which the runner reaches
    // only after checking the record's target.
    return LaunchValue<T>([ref, get] { return ((*ref).*get)(); },
                          [ref, set](T v) {
                              if (Object* o = ref.Get()) (o->*set)(v);
                          },
                          end, duration, &object);
}

// Uses Find rather than Get, so asking about a handle does not create a runner.
detail::Record* Live(const Tween& handle) {
    TweenRunner* runner = TweenRunner::Find();
    return runner ? runner->Resolve(handle) : nullptr;
}

}  // namespace

// ---------------------------------------------------------------- handle

bool Tween::IsActive() const { return Live(*this) != nullptr; }

bool Tween::IsPlaying() const {
    const detail::Record* r = Live(*this);
    return r && !r->paused;
}

Tween& Tween::SetEase(Ease ease) {
    if (auto* r = Live(*this)) r->settings.ease = ease;
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    // Play time is elapsed minus delay, so a later change would make a running tween jump: at 1.5
    // s elapsed, cutting a delay of 1 to 0 would move it from 0.5 s to 1.5 s of play.
    if (auto* r = Live(*this); r && !r->started) r->settings.delay = std::max(0.0f, seconds);
    return *this;
}

Tween& Tween::SetLoops(int32_t loops, LoopType type) {
    if (auto* r = Live(*this)) {
        // Zero becomes one loop and anything below -1 becomes -1, forever. This may change while
        // running: with a duration of 1 and 2.5 s played, setting 2 loops finishes the tween on
        // its next advance.
        r->settings.loops = loops == 0 ? 1 : std::max(loops, -1);
        r->settings.loopType = type;
    }
    return *this;
}

Tween& Tween::SetIgnoreTimeScale(bool ignore) {
    if (auto* r = Live(*this)) r->settings.ignoreTimeScale = ignore;
    return *this;
}

Tween& Tween::SetRelative(bool relative) {
    if (auto* r = Live(*this); r && !r->started) r->settings.relative = relative;
    return *this;
}

Tween& Tween::From() {
    if (auto* r = Live(*this); r && !r->started) r->settings.from = true;
    return *this;
}

Tween& Tween::Set(const TweenSettings& settings) {
    SetEase(settings.ease).SetDelay(settings.delay).SetLoops(settings.loops, settings.loopType);
    SetIgnoreTimeScale(settings.ignoreTimeScale).SetRelative(settings.relative);
    // Written directly because From() can turn the flag on but not off.
    if (auto* r = Live(*this); r && !r->started) r->settings.from = settings.from;
    return *this;
}

// Changes which object's destruction ends the tween and which KillAll matches it; the driver goes
// on writing where it did before.
Tween& Tween::SetTarget(Object& target) {
    if (auto* r = Live(*this)) {
        r->hasTarget = true;
        r->target = &target;
    }
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
    if (auto* r = Live(*this)) r->onComplete = std::move(callback);
    return *this;
}

// Marks the record dead without freeing it; the runner's Compact does that at the end of an
// Update. A setter can therefore kill its own tween while its driver is still running.
void Tween::Kill(bool complete) {
    TweenRunner* runner = TweenRunner::Find();
    detail::Record* r = runner ? runner->Resolve(*this) : nullptr;
    if (!r) return;
    if (complete) runner->Finish(*r);
    r->dead = true;
}

// Stops the clock, so a remaining delay is held too. A paused tween can still be completed or
// killed, and is still dropped when its target is destroyed.
void Tween::Pause() {
    if (auto* r = Live(*this)) r->paused = true;
}

void Tween::Play() {
    if (auto* r = Live(*this)) r->paused = false;
}

float Tween::Elapsed() const {
    const detail::Record* r = Live(*this);
    return r ? static_cast<float>(r->elapsed) : 0.0f;
}

// ---------------------------------------------------------------- makers

Tween Move(Object& object, Vec3 end, float duration) {
    return LaunchOn<Vec3>(object, end, duration, &Object::Position, &Object::SetPosition);
}

Tween MoveLocal(Object& object, Vec3 end, float duration) {
    return LaunchOn<Vec3>(object, end, duration, &Object::LocalPosition, &Object::SetLocalPosition);
}

Tween Scale(Object& object, Vec3 end, float duration) {
    return LaunchOn<Vec3>(object, end, duration, &Object::LocalScale, &Object::SetLocalScale);
}

// Sets all three axes to the same end value; the start may still be uneven.
Tween Scale(Object& object, float end, float duration) { return Scale(object, Vec3(end), duration); }

Tween Rotate(Object& object, Vec3 endEulerDegrees, float duration, RotateMode mode) {
    return Launch(std::make_unique<RotationDriver>(Ref<Object>(object), false, endEulerDegrees, mode), duration,
                  &object);
}

Tween RotateLocal(Object& object, Vec3 endEulerDegrees, float duration, RotateMode mode) {
    return Launch(std::make_unique<RotationDriver>(Ref<Object>(object), true, endEulerDegrees, mode), duration,
                  &object);
}

// These overloads pass no target, so until SetTarget is called nothing but the tween's own end or
// a kill stops the accessors from being called.
Tween To(std::function<float()> getter, std::function<void(float)> setter, float end, float duration) {
    return LaunchValue<float>(std::move(getter), std::move(setter), end, duration, nullptr);
}
Tween To(std::function<Vec2()> getter, std::function<void(Vec2)> setter, Vec2 end, float duration) {
    return LaunchValue<Vec2>(std::move(getter), std::move(setter), end, duration, nullptr);
}
Tween To(std::function<Vec3()> getter, std::function<void(Vec3)> setter, Vec3 end, float duration) {
    return LaunchValue<Vec3>(std::move(getter), std::move(setter), end, duration, nullptr);
}
Tween To(std::function<Vec4()> getter, std::function<void(Vec4)> setter, Vec4 end, float duration) {
    return LaunchValue<Vec4>(std::move(getter), std::move(setter), end, duration, nullptr);
}

// A record without a driver: the wait is its duration and the callback sits in the onComplete
// slot. Calling OnComplete on the returned handle therefore replaces the callback, and Kill(true)
// runs it early.
Tween DelayedCall(float seconds, std::function<void()> callback, bool ignoreTimeScale) {
    auto record = std::make_unique<detail::Record>();
    record->duration = std::max(0.0f, seconds);
    record->settings.ignoreTimeScale = ignoreTimeScale;
    record->onComplete = std::move(callback);
    return TweenRunner::Get().Add(std::move(record));
}

int32_t KillAll(Object& target, bool complete) {
    TweenRunner* runner = TweenRunner::Find();
    return runner ? runner->KillAll(&target, complete) : 0;
}

// A null target matches every tween, including those tied to no object.
int32_t KillAll(bool complete) {
    TweenRunner* runner = TweenRunner::Find();
    return runner ? runner->KillAll(nullptr, complete) : 0;
}

int32_t ActiveCount() {
    TweenRunner* runner = TweenRunner::Find();
    return runner ? runner->ActiveCount() : 0;
}

}  // namespace engine::tween
