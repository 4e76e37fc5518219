#pragma once
// Looks that make hazards read as hazards; drawing only, nothing of play depends on them.
//
// LavaSurface, on an object whose children are the surface's blobs: the blobs drift along x and
// wrap round within `width`, each bobbing on its own phase, and every renderer under the object
// glows with an emission that pulses between two colours, as does the lava's body. While no render
// system draws the look is left as it is and only its clock runs.

#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace engine::render {
class Material;
class Renderer;
}  // namespace engine::render

namespace Core {

class LavaSurface : public engine::Component {
public:
    float width = 20.0f;      // metres of surface the blobs wrap round in, centred on the object
    float driftSpeed = 0.6f;  // m/s along x
    float bobHeight = 0.12f;  // metres up and down
    float bobSpeed = 2.5f;    // radians per second
    float pulseSpeed = 1.8f;  // radians per second
    engine::Vec4 glowLow{0.55f, 0.08f, 0.0f, 1.0f};
    engine::Vec4 glowHigh{1.0f, 0.42f, 0.05f, 1.0f};
    // The lava's body, glowing with the blobs though it does not move.
    engine::Ref<engine::render::Renderer> body;

protected:
    void Start() override;
    void Update() override;

private:
    std::vector<engine::Vec3> _rest;                                  // each blob's starting local position
    std::vector<std::shared_ptr<engine::render::Material>> _glowing;  // one per colour of the blobs and the body
    float _time = 0.0f;
};

// StretchBetween, on an object drawn as a unit cube: each frame it spans the object from `from` to
// `to` (its x axis along the line, `thickness` across), so a fist stays joined to its box by an arm
// however far it flies.
class StretchBetween : public engine::Component {
public:
    engine::Ref<engine::Object> from;
    engine::Ref<engine::Object> to;
    float thickness = 0.25f;  // metres

protected:
    void LateUpdate() override;
};

}  // namespace Core
