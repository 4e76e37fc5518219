/*
 * Keeps the enabled directional lights in one list, appended on enable and erased on disable; Main
 * returns its front, so disabling that light hands its place to the next one.
 */
#include "engine/render/light.h"

#include <algorithm>

#include "engine/core/object.h"

namespace engine::render {

namespace {
std::vector<DirectionalLight*>& EnabledList() {
    static std::vector<DirectionalLight*> list;
    return list;
}
}  // namespace

Vec3 DirectionalLight::Direction() const { return glm::normalize(Owner().Forward()); }

DirectionalLight* DirectionalLight::Main() { return EnabledList().empty() ? nullptr : EnabledList().front(); }

void DirectionalLight::OnEnable() { EnabledList().push_back(this); }

void DirectionalLight::OnDisable() { std::erase(EnabledList(), this); }

}  // namespace engine::render
