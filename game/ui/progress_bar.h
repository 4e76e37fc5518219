#pragma once
// A bar of one or more fills, each easing toward a ratio that ProgressBarFillEvent sets for the
// bar's id. A fill can move a handle along the bar and reports, once per arrival, when it comes
// within 0.01 of its target.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "game/events/event_handler_list.h"
#include "game/ui/ui_element.h"
#include "game/utility/speed_calculator.h"

namespace engine {
class Object;
}
namespace engine::ui {
class Image;
class RectTransform;
}  // namespace engine::ui

namespace Core {

class ProgressBarFillData {
public:
    using FillEvents = EventHandlerList<ProgressBarFillData&>;

    static constexpr float kOnTargetTolerance = 0.01f;

    // Its fill amount is written every frame.
    engine::Ref<engine::ui::Image> fillImage;
    float targetValue = 0.0f;
    bool setHandle = false;
    bool remap = false;
    float remapMin = 0.0f;
    float remapMax = 1.0f;
    SpeedCalculator speedCalculator;
    engine::Ref<engine::Object> handle;
    FillEvents FillEvent;

    virtual ~ProgressBarFillData() = default;

    // Takes effect at the next Update.
    virtual void SetRatio(float ratio) { targetValue = ratio; }
    // One frame: map the target, step the follower, write the image, test the arrival.
    void Update();
    // World positions (screen pixels under a canvas).
    void SetHandle(engine::Vec3 position);
    void SetHandle(engine::Vec3 startPos, engine::Vec3 endPos);

    float CurrentValue() const { return _currentValue; }
    void SetCurrentValue(float value) { _currentValue = value; }
    bool OnTarget() const { return _onTarget; }
    float MappedTarget() const { return _mappedTarget; }

private:
    float _currentValue = 0.0f;
    float _mappedTarget = 0.0f;
    bool _onTarget = true;
};

class ProgressBar : public UIElement {
public:
    // The index of an entry is its fill index.
    std::vector<ProgressBarFillData> fillData;
    // Where a handle stands at fill 0 and at fill 1.
    engine::Ref<engine::ui::RectTransform> handleStartTransform;
    engine::Ref<engine::ui::RectTransform> handleEndTransform;
    // Invoked with the index of a fill that reached its target.
    EventHandlerList<int32_t> FillEvent;

    void SubscribeEvents() override;
    void UnsubscribeEvents() override;

    // An index outside fillData changes nothing.
    virtual void SetRatio(float ratio, int32_t targetIndex);
    // The shown fill; 0 for an index outside fillData.
    virtual float GetRatio(int32_t targetIndex) const;

protected:
    // Reports fills whose widgets are missing, once.
    void Awake() override;
    void Update() override;
    virtual void OnProgressBarFill(ProgressBarFillData& fill);

private:
    void OnProgressBarFillEvent(const std::string& elementId, float ratio, int32_t index);
    bool IsFillIndex(int32_t index) const;
    ProgressBarFillData* FillAt(int32_t index);
};

}  // namespace Core
