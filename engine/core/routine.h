#pragma once
// Routines: operations that run over several frames, written as C++20 coroutines.
//
//   Routine IE_Jump() { co_await Seconds(0.5f); ... co_await FixedStep{}; }
//   auto handle = StartRoutine(IE_Jump());
//
// A routine runs synchronously up to its first co_await when started, belongs to the component
// that started it, and stops when that component's object is disabled or destroyed.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

enum class WaitKind : uint8_t { NextFrame, Seconds, SecondsRealtime, FixedStep, EndOfFrame, Until };

class Routine {
public:
    struct promise_type {
        WaitKind wait = WaitKind::NextFrame;
        double resumeAt = 0.0;  // for the Seconds kinds, in scaled or unscaled time
        std::function<bool()> until;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : _handle(h) {}
    Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            _handle = std::exchange(other._handle, {});
        }
        return *this;
    }
    ~Routine() { Reset(); }

    // Hands the coroutine frame over to the scheduler.
    Handle Release() { return std::exchange(_handle, {}); }
    bool Valid() const { return static_cast<bool>(_handle); }

private:
    void Reset() {
        if (_handle) _handle.destroy();
        _handle = {};
    }
    Handle _handle;
};

namespace detail {
// The scheduler's clocks, read when a wait starts.
double ScaledClock();
double UnscaledClock();
}  // namespace detail

struct WaitBase {
    bool await_ready() const noexcept { return false; }
    void await_resume() const noexcept {}
};

// Resumes in the next frame's update.
struct NextFrame : WaitBase {
    void await_suspend(Routine::Handle h) const noexcept { h.promise().wait = WaitKind::NextFrame; }
};

// Resumes in the first frame update at which `seconds` of scaled game time have passed.
struct Seconds : WaitBase {
    explicit Seconds(float s) : seconds(s) {}
    float seconds;
    void await_suspend(Routine::Handle h) const {
        h.promise().wait = WaitKind::Seconds;
        h.promise().resumeAt = detail::ScaledClock() + seconds;
    }
};

// Like Seconds, in unscaled time: runs on while the time scale is 0.
struct SecondsRealtime : WaitBase {
    explicit SecondsRealtime(float s) : seconds(s) {}
    float seconds;
    void await_suspend(Routine::Handle h) const {
        h.promise().wait = WaitKind::SecondsRealtime;
        h.promise().resumeAt = detail::UnscaledClock() + seconds;
    }
};

// Resumes after the next physics step, with its callbacks delivered.
struct FixedStep : WaitBase {
    void await_suspend(Routine::Handle h) const noexcept { h.promise().wait = WaitKind::FixedStep; }
};

// Resumes after rendering, at the end of the current frame.
struct EndOfFrame : WaitBase {
    void await_suspend(Routine::Handle h) const noexcept { h.promise().wait = WaitKind::EndOfFrame; }
};

// Resumes at the first frame update at which `condition` is true (checked from the next frame on).
struct WaitUntil : WaitBase {
    explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
    std::function<bool()> condition;
    void await_suspend(Routine::Handle h) {
        h.promise().wait = WaitKind::Until;
        h.promise().until = std::move(condition);
    }
};

// Identifies a started routine; a default one is the null handle.
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(RoutineHandle, RoutineHandle) = default;
};

}  // namespace engine
