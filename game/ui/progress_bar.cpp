/*
 * Moves every fill once per frame from a stored target to an image and, if asked, a handle.
 * SetRatio and ProgressBarFillEvent only store the target; the visible change comes from the next
 * Update. An arrival travels from the fill's own FillEvent to the bar, which turns the fill into
 * its index and raises the bar's FillEvent.
 */
#include "game/ui/progress_bar.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/events/game_events.h"
#include "game/framework/setup_problem.h"

namespace Core {

void ProgressBarFillData::Update() {
    const float low = remap ? remapMin : 0.0f;
    const float high = remap ? remapMax : 1.0f;
    // The ratio is clamped before mapping, so the target stays between the two ends. With remap
    // from 0.2 to 0.8, a ratio of 0.5 maps to 0.5 and a ratio of 1.5 maps to 0.8.
    _mappedTarget = low + (high - low) * std::clamp(targetValue, 0.0f, 1.0f);

    speedCalculator.targetValue = _mappedTarget;
    speedCalculator.Update();
    // The calculator holds the moving value and this is a copy of it, so a number given to
    // SetCurrentValue lasts only until the next Update.
    _currentValue = speedCalculator.CurrentValue();
    if (engine::ui::Image* image = fillImage.Get()) image->fillAmount = _currentValue;

    // Raises on entering the tolerance, not while staying inside it. The flag starts true, so a
    // fill that begins at its target reports nothing; it must first be seen outside the tolerance.
    if (std::abs(_currentValue - _mappedTarget) < kOnTargetTolerance) {
        if (!_onTarget) {
            _onTarget = true;
            FillEvent.Raise(*this);
        }
    } else {
        _onTarget = false;
    }
}

void ProgressBarFillData::SetHandle(engine::Vec3 position) {
    if (engine::Object* marker = handle.Get()) marker->SetPosition(position);
}

void ProgressBarFillData::SetHandle(engine::Vec3 startPos, engine::Vec3 endPos) {
    // Follows the mapped fill: from x 100 to x 300, a fill of 0.25 puts the handle at 150.
    SetHandle(startPos + (endPos - startPos) * _currentValue);
}

void ProgressBar::SubscribeEvents() {
    UIElement::SubscribeEvents();
    ProgressBarFillEvent::Subscribe({this, &ProgressBar::OnProgressBarFillEvent});
    // Binds the entries present now; a fill added later reports to the bar only after the next
    // subscription.
    for (ProgressBarFillData& fill : fillData) fill.FillEvent.Add({this, &ProgressBar::OnProgressBarFill});
}

void ProgressBar::UnsubscribeEvents() {
    UIElement::UnsubscribeEvents();
    ProgressBarFillEvent::Unsubscribe({this, &ProgressBar::OnProgressBarFillEvent});
    for (ProgressBarFillData& fill : fillData) fill.FillEvent.Remove({this, &ProgressBar::OnProgressBarFill});
}

void ProgressBar::SetRatio(float ratio, int32_t targetIndex) {
    if (ProgressBarFillData* fill = FillAt(targetIndex)) fill->SetRatio(ratio);
}

float ProgressBar::GetRatio(int32_t targetIndex) const {
    return IsFillIndex(targetIndex) ? fillData[static_cast<size_t>(targetIndex)].CurrentValue() : 0.0f;
}

void ProgressBar::Update() {
    for (ProgressBarFillData& fill : fillData) {
        // Arrival handlers run inside this call, before the handle moves for the frame. They must
        // not add or remove entries of fillData, which would invalidate this loop.
        fill.Update();
        if (!fill.setHandle) continue;
        engine::ui::RectTransform* start = handleStartTransform.Get();
        engine::ui::RectTransform* end = handleEndTransform.Get();
        if (start && end) fill.SetHandle(start->Owner().Position(), end->Owner().Position());
    }
}

void ProgressBar::OnProgressBarFill(ProgressBarFillData& fill) {
    if (!FillEvent.HasHandlers()) return;
    for (size_t i = 0; i < fillData.size(); ++i) {
        // Matched by address, so `fill` has to be the element itself; a copy would find no index.
        if (&fillData[i] == &fill) {
            FillEvent.Raise(static_cast<int32_t>(i));
            return;
        }
    }
}

void ProgressBar::OnProgressBarFillEvent(const std::string& elementId, float ratio, int32_t index) {
    if (elementId == id) SetRatio(ratio, index);
}

bool ProgressBar::IsFillIndex(int32_t index) const {
    return index >= 0 && static_cast<size_t>(index) < fillData.size();
}

ProgressBarFillData* ProgressBar::FillAt(int32_t index) {
    return IsFillIndex(index) ? &fillData[static_cast<size_t>(index)] : nullptr;
}

void ProgressBar::Awake() {
    UIElement::Awake();
    for (size_t i = 0; i < fillData.size(); ++i) {
        const ProgressBarFillData& fill = fillData[i];
        if (!fill.fillImage)
            ReportSetupProblem(*this, fmt::format("fillData[{}].fillImage", i),
                               fmt::format("is not set; bar '{}' does not draw this fill", id));
        if (fill.setHandle && (!fill.handle || !handleStartTransform || !handleEndTransform))
            ReportSetupProblem(*this, fmt::format("fillData[{}].handle", i),
                               "sets a handle but handle, handleStartTransform or handleEndTransform is not set; the "
                               "handle stays where it is");
    }
}

}  // namespace Core
