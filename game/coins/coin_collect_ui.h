#pragma once
// Flies a coin icon from a point of the world to the on-screen coin counter, and announces the
// coin at once (UpdateCoinEvent with 1) so the counters count it whether or not the icon is seen.

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace engine::ui {
class RectTransform;
}

namespace Core {

class CoinCollectUi : public engine::Component {
public:
    // The icon to copy for each flight: an inactive UI object with a rectangle (and images).
    engine::Ref<engine::Object> coinTemplate;
    // The counter's rectangle: where the icon flies, and the size it takes on the way.
    engine::Ref<engine::ui::RectTransform> CoinCounter;

    static constexpr float kFlightSeconds = 1.0f;

    // Handler of CoinCollectEvent.
    void OnCollectCoin(engine::Vec3 worldPos);

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void Fly(engine::Vec3 worldPos);
    bool _subscribed = false;
};

}  // namespace Core
