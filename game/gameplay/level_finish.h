#pragma once
// The goal at a level's end, and the report of how far the current figure has come towards it.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/content/method_call.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/physics/collision.h"

namespace Core {

// On a trigger: a body part of the current figure, alive, staying in it completes the level while
// it is being played. A figure that died first, or a second arrival, changes nothing.
class LevelFinish : public engine::Component, public engine::physics::CollisionListener {
public:
    bool isReached = false;
    // Called once, on the arrival that completes the level (the goal's confetti, in content).
    std::vector<engine::content::MethodCall> onReached;

    void OnTriggerStay(engine::physics::Collider& other) override;
};

// Sends ProgressBarFillEvent for the bar `progressBarId` with the furthest the current figure has
// come along x, from where the first figure waits (0) to `finish` (1); 1 once the level is won.
// It sends only when the ratio moves.
class LevelProgress : public engine::Component {
public:
    std::string progressBarId = "LevelProgress";
    int32_t fillIndex = 0;
    engine::Ref<engine::Object> finish;  // this object when not set

    // Smaller moves of the ratio are not sent.
    static constexpr float kSendStep = 0.002f;

    float Ratio() const { return _furthest; }

protected:
    void Update() override;

private:
    bool _hasStart = false;
    float _startX = 0.0f;
    float _furthest = 0.0f;
    float _sent = -1.0f;  // nothing sent yet
};

}  // namespace Core
