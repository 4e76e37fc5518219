#pragma once
// SDL events into the engine's input events. Internal to the platform layer (and its tests): it
// names SDL's event type only by a forward declaration.
//
// Positions become drawable pixels with the origin at the bottom-left: mouse coordinates (window
// points, y down) are scaled by drawable / window size; touch coordinates (0..1 of the window)
// by the drawable size. SDL finger ids become small numbers, the lowest free one when a finger
// goes down, so the first finger is 0 as game code expects. Mouse events that SDL makes up from
// touches are dropped: the touch itself already arrived.

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/math.h"
#include "engine/input/event_source.h"
#include "engine/input/key.h"

union SDL_Event;

namespace engine::platform {

enum class EventOutcome : int32_t {
    None = 0,
    Quit = 1,       // the window was closed
    Resized = 2,    // the drawable size may have changed
    FocusLost = 3,  // everything held is released
    FocusGained = 4,
};

struct ScreenMapping {
    Vec2 windowSize{1.0f};
    Vec2 drawableSize{1.0f};
};

class SdlEventTranslator {
public:
    EventOutcome Translate(const SDL_Event& event, const ScreenMapping& screen, input::EventInputSource& input);

private:
    int32_t FingerDown(int64_t sdlFinger);
    std::optional<int32_t> FingerOf(int64_t sdlFinger) const;
    void FingerUp(int64_t sdlFinger);

    std::vector<std::pair<int64_t, int32_t>> _fingers;
};

// The engine key of an SDL scancode, if it has one.
std::optional<input::Key> KeyFromScancode(int scancode);

}  // namespace engine::platform
