#include "game/feel/hazard_look.h"

#include <cmath>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"

namespace Core {

void LavaSurface::Start() {
    for (size_t i = 0; i < Owner().ChildCount(); ++i) _rest.push_back(Owner().Child(i).LocalPosition());
}

void LavaSurface::Update() {
    _time += engine::Time::DeltaTime();
    const float half = width * 0.5f;
    for (size_t i = 0; i < Owner().ChildCount() && i < _rest.size(); ++i) {
        const engine::Vec3 rest = _rest[i];
        float x = rest.x + driftSpeed * _time + half;
        if (width > 0.0f) x = std::fmod(std::fmod(x, width) + width, width);
        const float y = rest.y + bobHeight * std::sin(bobSpeed * _time + rest.x * 1.7f);
        Owner().Child(i).SetLocalPosition({x - half, y, rest.z});
    }
    const float t = 0.5f + 0.5f * std::sin(pulseSpeed * _time);
    const engine::Vec4 glow = glowLow + (glowHigh - glowLow) * t;
    std::vector<engine::render::Renderer*> renderers;
    Owner().GetComponentsInChildren(renderers);
    if (engine::render::Renderer* lava = body.Get()) renderers.push_back(lava);
    for (engine::render::Renderer* renderer : renderers) {
        engine::render::Material& material = renderer->GetMaterial();
        material.EnableKeyword(engine::render::kEmissionKeyword);
        material.SetColor(engine::render::kEmissionColorProperty, glow);
    }
}

}  // namespace Core
