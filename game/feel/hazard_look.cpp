#include "game/feel/hazard_look.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/render/material.h"
#include "engine/render/render_system.h"
#include "engine/render/renderer.h"

namespace Core {

void LavaSurface::Start() {
    for (size_t i = 0; i < Owner().ChildCount(); ++i) _rest.push_back(Owner().Child(i).LocalPosition());
    std::vector<engine::render::Renderer*> renderers;
    Owner().GetComponentsInChildren(renderers);
    if (engine::render::Renderer* lava = body.Get()) renderers.push_back(lava);
    // Renderers of one colour share one glowing copy of their material, so a frame sets the glow
    // once per colour rather than once per blob.
    for (engine::render::Renderer* renderer : renderers) {
        const std::shared_ptr<engine::render::Material> own = renderer->SharedMaterial();
        const engine::Vec4 colour = own ? own->Color() : engine::Vec4(1.0f);
        auto same = std::find_if(_glowing.begin(), _glowing.end(), [&](const auto& m) { return m->Color() == colour; });
        if (same != _glowing.end()) {
            renderer->SetSharedMaterial(*same);
            continue;
        }
        renderer->GetMaterial().EnableKeyword(engine::render::kEmissionKeyword);
        _glowing.push_back(renderer->SharedMaterial());
    }
}

namespace {

// Without a render system that draws (headless) no one sees the look; it is a function of the time
// alone, so the first frame that is drawn again catches up.
bool LookUnseen() {
    engine::render::RenderSystem* render = engine::render::RenderSystem::Current();
    return !render || !render->Backend().Draws();
}

}  // namespace

void LavaSurface::Update() {
    _time += engine::Time::DeltaTime();
    if (LookUnseen()) return;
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
    for (const std::shared_ptr<engine::render::Material>& material : _glowing)
        material->SetColor(engine::render::kEmissionColorProperty, glow);
}

void StretchBetween::LateUpdate() {
    const engine::Object* start = from.Get();
    const engine::Object* end = to.Get();
    if (!start || !end) return;
    const engine::Vec3 a = start->Position(), b = end->Position();
    const engine::Vec3 span = b - a;
    const float length = glm::length(span);
    engine::Object& arm = Owner();
    arm.SetPosition((a + b) * 0.5f);
    if (length > 1e-4f) {
        const engine::Vec3 along = span / length;
        // The shortest turn from the cube's x axis onto the line.
        const engine::Vec3 x(1.0f, 0.0f, 0.0f);
        const float cosine = glm::dot(x, along);
        const engine::Vec3 axis = glm::cross(x, along);
        const float axisLength = glm::length(axis);
        if (axisLength > 1e-5f) {
            arm.SetRotation(glm::angleAxis(std::atan2(axisLength, cosine), axis / axisLength));
        } else {
            arm.SetRotation(cosine > 0.0f ? engine::Quat(1.0f, 0.0f, 0.0f, 0.0f)
                                          : glm::angleAxis(3.14159265f, engine::Vec3(0.0f, 0.0f, 1.0f)));
        }
    }
    // The arm may sit under a scaled parent: its local scale undoes the parent's.
    const engine::Object* parent = arm.Parent();
    engine::Vec3 parentScale(1.0f);
    for (const engine::Object* p = parent; p; p = p->Parent()) parentScale *= p->LocalScale();
    arm.SetLocalScale(engine::Vec3(std::max(length, 1e-4f), thickness, thickness) / parentScale);
}

}  // namespace Core
