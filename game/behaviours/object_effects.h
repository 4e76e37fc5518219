#pragma once
// Small effects level designers attach to objects: a key-press executor, a random picker, a
// vibrator, a delayed enabler and a rotator. Every value is scene content.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/input/key.h"
#include "engine/tween/tween.h"
#include "game/framework/executor.h"

namespace engine {
class Object;
}

namespace Core {

// Runs Execute in each frame in which keyCode went down. Execute does nothing here; subclasses
// fill it in.
class KeyPressedExecutor : public Executor {
public:
    engine::input::Key keyCode = engine::input::Key::None;

    void Execute() override {}

protected:
    void Update() override;
};

// Hides every scenelet, then shows one picked uniformly at random. Destroyed entries are left
// out of the pick.
class EnableRandom : public TimeBasedExecutor {
public:
    std::vector<engine::Ref<engine::Object>> scenelets;

    void Execute() override;
};

// Keeps shaking its own object: a new position shake of Duration seconds every Duration seconds
// while the object is active; disabling stops the running shake where it is.
class ObjectVibrator : public engine::Component {
public:
    float strength = 0.0f;   // engine units, on every axis
    float frequency = 0.0f;  // shakes per second

    float Duration() const { return 1.0f / frequency; }
    // The running shake; null between shakes and after a disable.
    const engine::tween::Tween& ShakeTween() const { return _shakeTween; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Routine IE_Vibrate();

    engine::tween::Tween _shakeTween;
    engine::RoutineHandle _loop;
};

// Shows delayedObject `delay` seconds after being enabled; hides it at once when disabled. The
// scheduled showing is not withdrawn by a disable.
class ObjectEnabler : public engine::Component {
public:
    std::string nameOfTheField;
    engine::Ref<engine::Object> delayedObject;
    float delay = 0.0f;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

enum class RotateType : int32_t {
    Local = 0,
    World = 1,
    RotateAround = 2,
};

// Turns its object by speed x frame time degrees each frame unless stopped.
class RotatorObject : public engine::Component {
public:
    float speed = 5.0f;  // degrees per second
    engine::Vec3 axis{0.0f, 1.0f, 0.0f};
    bool stop = false;
    RotateType rotateType = RotateType::Local;
    // The object turned around in RotateAround: its position is the pivot, the axis is in world space.
    engine::Ref<engine::Object> center;

protected:
    void Update() override;

private:
    bool _reportedCenter = false;
};

}  // namespace Core
