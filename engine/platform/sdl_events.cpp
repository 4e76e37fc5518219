/*
 * Turns SDL events, one at a time, into pushes on an EventInputSource and an outcome for the
 * caller to act on. Translate is the entry point: it has positions converted to drawable pixels,
 * maps scancodes and button numbers to the engine's own, and drops what has no mapping. The state
 * kept between events is the _fingers table, which pairs SDL's finger ids with small engine ids
 * from touch down to touch up. Losing the focus empties that table, so later events of those
 * touches are ignored.
 */
#include "engine/platform/internal/sdl_events.h"

#include <SDL.h>

#include <algorithm>

namespace engine::platform {

namespace {
using input::Key;

// SDL reports the mouse in window points, so it is scaled by drawable size over window size. With
// a 720x1280 window and 1440x2560 pixels the scale is 2, and (100, 50) becomes (200, 100) from the
// top left. The lower bound of 1 keeps the division defined when the window size is zero.
Vec2 MousePixels(int x, int y, const ScreenMapping& s) {
    const Vec2 scale = s.drawableSize / glm::max(s.windowSize, Vec2(1.0f));
    return input::ScreenFromTopLeft(Vec2(static_cast<float>(x), static_cast<float>(y)) * scale, s.drawableSize);
}

// SDL gives touches as fractions of the window, so the window size plays no part: x = 0.25 on 1440
// pixels is 360.
Vec2 TouchPixels(float x, float y, const ScreenMapping& s) {
    return input::ScreenFromTopLeft(Vec2(x, y) * s.drawableSize, s.drawableSize);
}

// SDL numbers the buttons left 1, middle 2, right 3; the engine left 0, right 1, middle 2.
std::optional<int32_t> MouseButton(uint8_t sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT: return input::kLeftMouseButton;
        case SDL_BUTTON_RIGHT: return input::kRightMouseButton;
        case SDL_BUTTON_MIDDLE: return input::kMiddleMouseButton;
        // Extra buttons, such as the side ones, have no engine number; Translate drops their
        // events.
        default: return std::nullopt;
    }
}
}  // namespace

// Scancodes stand for key positions, not for the letters a layout prints on them. The range
// branches add an offset, so Key must keep its letters, Digit1 to Digit9 and F1 to F12 consecutive
// and in SDL's order: SDL_SCANCODE_C is A + 2 and gives Key::A + 2.
std::optional<Key> KeyFromScancode(int scancode) {
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
        return static_cast<Key>(static_cast<int32_t>(Key::A) + (scancode - SDL_SCANCODE_A));
    // SDL runs 1..9 then 0.
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9)
        return static_cast<Key>(static_cast<int32_t>(Key::Digit1) + (scancode - SDL_SCANCODE_1));
    if (scancode == SDL_SCANCODE_0) return Key::Digit0;
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12)
        return static_cast<Key>(static_cast<int32_t>(Key::F1) + (scancode - SDL_SCANCODE_F1));
    switch (scancode) {
        case SDL_SCANCODE_SPACE: return Key::Space;
        case SDL_SCANCODE_RETURN: return Key::Return;
        case SDL_SCANCODE_KP_ENTER: return Key::Return;
        case SDL_SCANCODE_ESCAPE: return Key::Escape;
        case SDL_SCANCODE_AC_BACK: return Key::Escape;  // a phone's back button
        case SDL_SCANCODE_TAB: return Key::Tab;
        case SDL_SCANCODE_BACKSPACE: return Key::Backspace;
        case SDL_SCANCODE_DELETE: return Key::Delete;
        case SDL_SCANCODE_UP: return Key::UpArrow;
        case SDL_SCANCODE_DOWN: return Key::DownArrow;
        case SDL_SCANCODE_LEFT: return Key::LeftArrow;
        case SDL_SCANCODE_RIGHT: return Key::RightArrow;
        case SDL_SCANCODE_LSHIFT: return Key::LeftShift;
        case SDL_SCANCODE_RSHIFT: return Key::RightShift;
        case SDL_SCANCODE_LCTRL: return Key::LeftControl;
        case SDL_SCANCODE_RCTRL: return Key::RightControl;
        case SDL_SCANCODE_LALT: return Key::LeftAlt;
        case SDL_SCANCODE_RALT: return Key::RightAlt;
        default: return std::nullopt;
    }
}

// Hands out the smallest id not in use. With 0 and 1 down, lifting 0 makes the next finger 0 again
// while the other stays 1. A second down for a known finger returns its id, so no finger has two
// entries.
int32_t SdlEventTranslator::FingerDown(int64_t sdlFinger) {
    if (const auto known = FingerOf(sdlFinger)) return *known;
    int32_t id = 0;
    while (std::any_of(_fingers.begin(), _fingers.end(), [&](const auto& f) { return f.second == id; })) ++id;
    _fingers.emplace_back(sdlFinger, id);
    return id;
}

// Empty for a finger whose down was not recorded or was forgotten on focus loss; Translate then
// skips its motion and up.
std::optional<int32_t> SdlEventTranslator::FingerOf(int64_t sdlFinger) const {
    for (const auto& [sdl, id] : _fingers)
        if (sdl == sdlFinger) return id;
    return std::nullopt;
}

void SdlEventTranslator::FingerUp(int64_t sdlFinger) {
    std::erase_if(_fingers, [&](const auto& f) { return f.first == sdlFinger; });
}

EventOutcome SdlEventTranslator::Translate(const SDL_Event& e, const ScreenMapping& screen,
                                           input::EventInputSource& in) {
    switch (e.type) {
        case SDL_QUIT: return EventOutcome::Quit;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE: return EventOutcome::Quit;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                // One resize can arrive as both events. That costs only a second reading of the
                // drawable size in the loop.
                case SDL_WINDOWEVENT_RESIZED: return EventOutcome::Resized;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    // Releases that happen while another window has the focus may not reach this
                    // one, so whatever is held is let go now instead of staying pressed.
                    in.ReleaseAll();
                    _fingers.clear();
                    return EventOutcome::FocusLost;
                case SDL_WINDOWEVENT_FOCUS_GAINED: return EventOutcome::FocusGained;
                default: return EventOutcome::None;
            }
        case SDL_FINGERDOWN:
            in.PushFingerDown(FingerDown(e.tfinger.fingerId), TouchPixels(e.tfinger.x, e.tfinger.y, screen));
            return EventOutcome::None;
        case SDL_FINGERMOTION:
            if (const auto id = FingerOf(e.tfinger.fingerId))
                in.PushFingerMove(*id, TouchPixels(e.tfinger.x, e.tfinger.y, screen));
            return EventOutcome::None;
        case SDL_FINGERUP:
            if (const auto id = FingerOf(e.tfinger.fingerId)) {
                in.PushFingerUp(*id, TouchPixels(e.tfinger.x, e.tfinger.y, screen));
                FingerUp(e.tfinger.fingerId);
            }
            return EventOutcome::None;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // SDL marks mouse events it makes from touches with this id. The finger events already
            // carry the touch, so taking these too would count it twice.
            if (e.button.which == SDL_TOUCH_MOUSEID) return EventOutcome::None;
            const auto button = MouseButton(e.button.button);
            if (!button) return EventOutcome::None;
            const Vec2 p = MousePixels(e.button.x, e.button.y, screen);
            if (e.type == SDL_MOUSEBUTTONDOWN)
                in.PushMouseButtonDown(*button, p);
            else
                in.PushMouseButtonUp(*button, p);
            return EventOutcome::None;
        }
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID) in.PushMouseMove(MousePixels(e.motion.x, e.motion.y, screen));
            return EventOutcome::None;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // A held key makes SDL send further key-downs; only the first is a press.
            if (e.key.repeat) return EventOutcome::None;
            const auto key = KeyFromScancode(e.key.keysym.scancode);
            if (!key) return EventOutcome::None;
            if (e.type == SDL_KEYDOWN)
                in.PushKeyDown(*key);
            else
                in.PushKeyUp(*key);
            return EventOutcome::None;
        }
        default: return EventOutcome::None;
    }
}

}  // namespace engine::platform
