/*
 * Declares a common set-up interface that takes the input manager, with one mechanic that throws
 * from it and one that accepts the manager and does nothing.
 */
#pragma once
// Placeholders for input mechanics: nothing creates them yet.

#include <cstdint>
#include <stdexcept>

namespace Core {

class InputManager;

enum class InputMechanicType : int32_t {
    Swipe = 0,
};

enum class RotationDirection : int32_t {
    Clockwise = 0,
    AntiClockwise = 1,
};

// Being a std::logic_error, it is also caught by handlers for std::exception.
class NotImplementedError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

class InputMechanicBase {
public:
    // Virtual, so a mechanic can be deleted through a base pointer.
    virtual ~InputMechanicBase() = default;
    virtual void Init(InputManager& inputManager) = 0;
};

class RotateInput : public InputMechanicBase {
public:
    // Throws NotImplementedError.
    void Init(InputManager& inputManager) override;
};

class SwipeInput : public InputMechanicBase {
public:
    void Init(InputManager&) override {}
};

}  // namespace Core
