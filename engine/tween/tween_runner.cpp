/*
 * Owns all tween records and advances them once per frame. Records sit in reusable slots that
 * handles address by index and serial, while a separate list keeps creation order for updates.
 * Ending a tween just flags its record dead; Compact frees slots after the update loop, so
 * callbacks can kill or create tweens during the pass without upsetting it. Driver calls and
 * completion callbacks run guarded, so an exception stays within its own tween.
 */
#include "engine/tween/internal/tween_runner.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace engine::tween {

namespace {

// Frame times are floats summed in a double: a tween ends in the frame that uses up its time
// even when that sum falls a rounding error short.
constexpr double kTimeEpsilon = 1e-5;

// Starts at 1 because serial 0 marks a null handle or a freed slot.
uint64_t gNextSerial = 1;
// Process-wide like every Ref: a runner of an earlier engine reads as null.
Ref<TweenRunner> gRunner;

// A throwing callback or accessor ends its own tween, not the frame of every other tween.
template <class F>
bool Guarded(const char* what, F&& f) {
    try {
        f();
        return true;
    } catch (const std::exception& e) {
        log::Error("tween {}: {}", what, e.what());
    } catch (...) {
        log::Error("tween {}: unknown exception", what);
    }
    return false;
}

}  // namespace

// A runner whose destruction is pending counts as missing, so a new one is made in its place.
TweenRunner& TweenRunner::Get() {
    if (TweenRunner* runner = Find()) return *runner;
    Object& host = Engine::Current().PersistentScene().CreateObject("TweenRunner");
    TweenRunner& runner = host.AddComponent<TweenRunner>();
    gRunner = &runner;
    return runner;
}

TweenRunner* TweenRunner::Find() {
    TweenRunner* runner = gRunner.Get();
    return runner && !runner->IsDestroyPending() ? runner : nullptr;
}

Tween TweenRunner::Add(std::unique_ptr<detail::Record> record) {
    // Update skips a record in the frame that made it, leaving time for the fluent settings.
    record->createdFrame = GetEngine().GetTime().frameCount;
    int32_t& loops = record->settings.loops;
    if (loops == 0) loops = 1;
    if (loops < 0) loops = -1;
    uint32_t slot;
    if (!_free.empty()) {
        slot = _free.back();
        _free.pop_back();
    } else {
        slot = static_cast<uint32_t>(_slots.size());
        _slots.emplace_back();
    }
    // A reused slot gets a new serial, so handles to its former tween stop matching.
    const uint64_t serial = gNextSerial++;
    _slots[slot] = Slot{serial, std::move(record)};
    _order.push_back(slot);
    return Tween(slot, serial);
}

// Dead records are treated as gone at once, although they keep their slot until Compact.
detail::Record* TweenRunner::Resolve(const Tween& handle) const {
    if (handle._serial == 0 || handle._slot >= _slots.size()) return nullptr;
    const Slot& slot = _slots[handle._slot];
    if (slot.serial != handle._serial || !slot.record || slot.record->dead) return nullptr;
    return slot.record.get();
}

bool TweenRunner::TargetAlive(const detail::Record& record) const {
    if (!record.hasTarget) return true;
    const Object* object = record.target.Get();
    return object && !object->IsDestroyPending();
}

bool TweenRunner::StartRecord(detail::Record& record) {
    // Set before the driver runs, so Start is not tried again if it throws.
    record.started = true;
    if (!record.driver) return true;
    if (Guarded("start", [&] { record.driver->Start(record.settings); })) return true;
    record.dead = true;
    return false;
}

void TweenRunner::ApplyAt(detail::Record& record, float fraction) {
    if (!record.driver) return;
    if (!Guarded("update", [&] { record.driver->Apply(fraction); })) record.dead = true;
}

void TweenRunner::Finish(detail::Record& record) {
    if (record.dead) return;
    if (!TargetAlive(record)) {
        record.dead = true;
        return;
    }
    // Completing during the delay still has to start the driver, since its end value is worked out
    // there.
    if (!record.started && !StartRecord(record)) return;
    const int32_t loops = record.settings.loops;
    // Yoyo with 2 loops runs forth and back and ends at 0; with 3 it ends at 1. The ease is
    // bypassed, so the end value is met exactly.
    const bool endsBackwards = record.settings.loopType == LoopType::Yoyo && loops > 0 && loops % 2 == 0;
    ApplyAt(record, endsBackwards ? 0.0f : 1.0f);
    if (record.dead) return;
    // Marked before the callback runs, so the handle already reads as inactive there and the tween
    // cannot finish twice.
    record.dead = true;
    // Moved out first: the callback may make tweens, which can move the slot table.
    std::function<void()> callback = std::move(record.onComplete);
    if (callback) Guarded("OnComplete", callback);
}

void TweenRunner::Advance(detail::Record& record, float deltaTime) {
    record.elapsed += deltaTime;
    const TweenSettings& s = record.settings;
    if (record.elapsed + kTimeEpsilon < s.delay) return;
    if (!record.started && !StartRecord(record)) return;
    const double play = record.elapsed - s.delay;
    const double duration = record.duration;
    // A duration of zero or less ends here whatever the loop count, which also keeps the divisions
    // below from dividing by zero.
    if (duration <= 0.0 || (s.loops > 0 && play + kTimeEpsilon >= duration * s.loops)) {
        Finish(record);
        return;
    }
    // With a delay of 0.5, a duration of 1 and 1.75 s elapsed, play is 1.25: loop 1 at t = 0.25,
    // which Yoyo turns into 0.75.
    const double loop = std::floor(play / duration);
    float t = static_cast<float>((play - loop * duration) / duration);
    if (s.loopType == LoopType::Yoyo && std::fmod(loop, 2.0) == 1.0) t = 1.0f - t;
    ApplyAt(record, Evaluate(s.ease, t));
}

void TweenRunner::Update() {
    const TimeState& time = GetEngine().GetTime();
    // Tweens made during this pass (by callbacks) wait for the next frame anyway.
    const size_t count = _order.size();
    for (size_t i = 0; i < count; ++i) {
        // Looked up by index each time, as a callback may grow both tables; the record itself is
        // on the heap and does not move.
        detail::Record* record = _slots[_order[i]].record.get();
        if (!record || record->dead) continue;
        if (!TargetAlive(*record)) {
            record->dead = true;
            continue;
        }
        if (record->paused || record->createdFrame == time.frameCount) continue;
        Advance(*record, record->settings.ignoreTimeScale ? time.unscaledDeltaTime : time.deltaTime);
    }
    Compact();
}

// Keeps the survivors in creation order. It must not run inside a loop over _order, since it
// shifts the entries.
void TweenRunner::Compact() {
    std::erase_if(_order, [&](uint32_t slot) {
        Slot& s = _slots[slot];
        if (s.record && !s.record->dead) return false;
        s.record.reset();
        s.serial = 0;
        _free.push_back(slot);
        return true;
    });
}

int32_t TweenRunner::KillAll(const Object* target, bool complete) {
    int32_t killed = 0;
    // The count is taken first, so tweens made by OnComplete callbacks during the pass survive it.
    const size_t count = _order.size();
    for (size_t i = 0; i < count; ++i) {
        detail::Record* record = _slots[_order[i]].record.get();
        if (!record || record->dead) continue;
        if (target && (!record->hasTarget || record->target.Get() != target)) continue;
        ++killed;
        if (complete) Finish(*record);
        record->dead = true;
    }
    return killed;
}

int32_t TweenRunner::ActiveCount() const {
    int32_t live = 0;
    for (uint32_t slot : _order)
        if (_slots[slot].record && !_slots[slot].record->dead) ++live;
    return live;
}

// Drops the tweens without applying end values or running OnComplete.
void TweenRunner::OnDestroy() {
    for (Slot& slot : _slots)
        if (slot.record) slot.record->dead = true;
    _order.clear();
    _free.clear();
    _slots.clear();
}

}  // namespace engine::tween
