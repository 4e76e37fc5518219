#include "game/input/input_debug_listener.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/core/time.h"
#include "engine/ui/text.h"
#include "game/input/input_manager.h"

namespace Core {

namespace {

void Show(const engine::Ref<engine::ui::Text>& label, std::string text) {
    if (engine::ui::Text* t = label.Get()) t->SetText(std::move(text));
}

// Rounded to the shown hundredths first, and -0 made 0, so a still pointer never reads "-0.00".
float Tidy(float f) { return std::round(f * 100.0f) / 100.0f + 0.0f; }

}  // namespace

std::string InputDebugListener::VectorText(engine::Vec3 v) {
    return fmt::format("({:.2f}, {:.2f}, {:.2f})", Tidy(v.x), Tidy(v.y), Tidy(v.z));
}

void InputDebugListener::WriteMovement() {
    Core::InputManager& manager = InputManager();
    Show(deltaMovementText, " delta movement is " + VectorText(manager.TouchTouchDeltaMovement()));
    Show(totalMovementText, "Total movement is " + VectorText(manager.TotalTouchTouchMovement()));
}

void InputDebugListener::OnTap() { Show(infoText, "On tap"); }

void InputDebugListener::OnTapHold() { WriteMovement(); }

void InputDebugListener::OnTapUp() {
    Show(infoText, "On tap up");
    StartRoutine(SetMovementTexts());
}

engine::Routine InputDebugListener::SetMovementTexts() {
    // A plain NextFrame begun in an Update resumes in the same frame's routine pass, before the
    // manager's reset is seen a frame later: wait for the frame count to move on instead.
    const uint64_t frame = engine::Time::FrameCount();
    co_await engine::WaitUntil([frame] { return engine::Time::FrameCount() > frame; });
    WriteMovement();
}

}  // namespace Core
