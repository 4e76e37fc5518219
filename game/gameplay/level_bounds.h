#pragma once
// The level's outer edge: a figure flung past it would fall for ever with nothing left to kill it,
// so leaving it alive kills the figure as a hazard does.

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace Core {

class Player;

class LevelBounds : public engine::Component {
public:
    // Opposite corners of a world rectangle in the x-y plane, metres; the object's own place
    // does not matter.
    engine::Vec2 min{-20.0f, -10.0f};
    engine::Vec2 max{80.0f, 80.0f};

    bool Contains(engine::Vec3 world) const;

protected:
    void Start() override;
    void FixedUpdate() override;
};

}  // namespace Core
