#include "game/ui/fit_scale.h"

#include <algorithm>

#include "engine/core/object.h"
#include "engine/ui/rect_transform.h"

namespace Core {

float UIFitScale::FitScale() const {
    engine::ui::RectTransform* own = Owner().GetComponent<engine::ui::RectTransform>();
    engine::Object* parent = Owner().Parent();
    engine::ui::RectTransform* room = parent ? parent->GetComponent<engine::ui::RectTransform>() : nullptr;
    if (!own || !room) return 1.0f;
    const engine::Vec2 size = own->Size() + margin;
    const engine::Vec2 space = room->Size();
    if (!(size.x > 0.0f) || !(size.y > 0.0f)) return 1.0f;
    return std::clamp(std::min(space.x / size.x, space.y / size.y), 0.05f, 1.0f);
}

// The rectangle's size does not depend on the object's own scale, so this never feeds back.
void UIFitScale::Apply() {
    const float scale = FitScale();
    Owner().SetLocalScale(engine::Vec3(scale, scale, 1.0f));
}

}  // namespace Core
