#pragma once
// The one directional light of the scene: light travels along its object's forward (+z) axis.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine::render {

class DirectionalLight : public Component {
public:
    Vec4 color{1.0f, 0.96f, 0.9f, 1.0f};
    float intensity = 1.0f;

    // The direction the light travels, world space, unit length.
    Vec3 Direction() const;

    // The first enabled light (in the order they were enabled) lights the scene; nullptr when
    // none, and RenderSettings' default light is used.
    static DirectionalLight* Main();

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine::render
