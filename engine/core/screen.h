#pragma once
// The screen every module shares: points are pixels with the origin at the bottom-left corner,
// x right, y up, over the whole drawable area. The platform sets its size from the window (see
// Engine::SetScreenSize); a headless run keeps the default.

#include "engine/core/math.h"

namespace engine {

inline constexpr Vec2 kDefaultScreenSize{1080.0f, 1920.0f};  // portrait phone, for headless runs

}  // namespace engine
