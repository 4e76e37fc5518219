#pragma once
// The input of one frame: touches, the mouse, keys and the screen size.
//
// Screen convention: pixels, origin at the bottom-left corner of the screen, x to the right and
// y up, so (0, 0) is bottom-left and (width, height) top-right. Platform layers whose y runs
// down convert with ScreenFromTopLeft.

#include <array>
#include <bitset>
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/screen.h"
#include "engine/input/key.h"

namespace engine::input {

enum class TouchPhase : int32_t {
    Began = 0,       // the finger went down this frame
    Moved = 1,       // it moved since the previous frame
    Stationary = 2,  // it is down and did not move
    Ended = 3,       // it was lifted; reported in this one frame, then gone
    Canceled = 4,    // the platform took it away (a system gesture); reported once, then gone
};

struct Touch {
    int32_t fingerId = 0;
    Vec2 position{0.0f};       // pixels, screen convention
    Vec2 deltaPosition{0.0f};  // pixels moved since the previous frame; zero in the Began frame
    TouchPhase phase = TouchPhase::Began;
};

// Mouse buttons by index.
inline constexpr int kLeftMouseButton = 0;
inline constexpr int kRightMouseButton = 1;
inline constexpr int kMiddleMouseButton = 2;
inline constexpr int kMouseButtonCount = 3;

struct ButtonState {
    bool held = false;  // down at the end of this frame's input
    bool down = false;  // pressed this frame (held is then true)
    bool up = false;    // released this frame (held is then false)
};

// A press of the primary pointer: the first listed touch when there is one, else the left mouse
// button.
struct Pointer {
    int32_t id = -1;  // the finger id, or -1 for the mouse
    Vec2 position{0.0f};
    bool down = false;
    bool held = false;
    bool up = false;
};

struct InputState {
    // In the order the fingers went down.
    std::vector<Touch> touches;
    Vec2 mousePosition{0.0f};
    std::array<ButtonState, kMouseButtonCount> mouseButtons{};
    std::bitset<kKeyCount> keysHeld;
    std::bitset<kKeyCount> keysDown;
    std::bitset<kKeyCount> keysUp;
    // The engine's screen size when this frame's input was read.
    Vec2 screenSize = kDefaultScreenSize;

    int TouchCount() const { return static_cast<int>(touches.size()); }
    // Throws std::out_of_range naming the index and the count when index is not below TouchCount().
    const Touch& GetTouch(int index) const;
    // Buttons outside 0..2 read as never pressed.
    bool GetMouseButton(int button) const { return Button(button).held; }
    bool GetMouseButtonDown(int button) const { return Button(button).down; }
    bool GetMouseButtonUp(int button) const { return Button(button).up; }
    bool GetKey(Key key) const { return KeyBit(keysHeld, key); }
    bool GetKeyDown(Key key) const { return KeyBit(keysDown, key); }
    bool GetKeyUp(Key key) const { return KeyBit(keysUp, key); }
    bool AnyKeyDown() const { return keysDown.any(); }
    Pointer PrimaryPointer() const;

    // Clears every press but keeps the screen size.
    void Clear();

private:
    const ButtonState& Button(int button) const;
    static bool KeyBit(const std::bitset<kKeyCount>& bits, Key key) {
        const auto index = static_cast<int32_t>(key);
        return index > 0 && index < kKeyCount && bits[static_cast<size_t>(index)];
    }
};

// A point given with y running down from the top-left corner, in this system's convention.
inline Vec2 ScreenFromTopLeft(Vec2 topLeftPixels, Vec2 screenSize) {
    return {topLeftPixels.x, screenSize.y - topLeftPixels.y};
}

}  // namespace engine::input
