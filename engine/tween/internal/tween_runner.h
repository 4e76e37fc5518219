#pragma once
// The hidden component that owns and advances every tween of the running engine. Tween code
// reaches it through tween.h; it is public only so that the module's own files share it.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/tween/tween.h"

namespace engine::tween {

namespace detail {

// What a tween changes. Start reads the start value (when the delay has passed); Apply sets the
// value at a fraction of the way (eased, so it may leave [0, 1]; exactly 0 or 1 at the ends).
class Driver {
public:
    virtual ~Driver() = default;
    virtual void Start(const TweenSettings& settings) = 0;
    virtual void Apply(float fraction) = 0;
};

struct Record {
    TweenSettings settings;
    float duration = 0.0f;
    double elapsed = 0.0;  // since creation, delay included
    uint64_t createdFrame = 0;
    bool started = false;
    bool paused = false;
    bool dead = false;
    bool hasTarget = false;
    Ref<Object> target;
    std::unique_ptr<Driver> driver;  // null for a delayed call
    std::function<void()> onComplete;
};

}  // namespace detail

class TweenRunner final : public Component {
public:
    // The runner of the current engine, made (in the persistent scene) when there is none.
    static TweenRunner& Get();
    // nullptr when the current engine has no runner (or there is no engine).
    static TweenRunner* Find();

    Tween Add(std::unique_ptr<detail::Record> record);
    // nullptr for a null, stale or ended handle.
    detail::Record* Resolve(const Tween& handle) const;
    // Jumps to the end, runs OnComplete and ends the tween.
    void Finish(detail::Record& record);
    // Every live tween of `target`, or every live tween when it is null.
    int32_t KillAll(const Object* target, bool complete);
    int32_t ActiveCount() const;

protected:
    void Update() override;
    void OnDestroy() override;

private:
    struct Slot {
        uint64_t serial = 0;
        std::unique_ptr<detail::Record> record;
    };

    void Advance(detail::Record& record, float deltaTime);
    bool StartRecord(detail::Record& record);
    void ApplyAt(detail::Record& record, float fraction);
    bool TargetAlive(const detail::Record& record) const;
    void Compact();

    std::vector<Slot> _slots;
    std::vector<uint32_t> _free;
    std::vector<uint32_t> _order;  // live slots in creation order: tweens run in the order made
};

}  // namespace engine::tween
