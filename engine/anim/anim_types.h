#pragma once
// Content names of the animation types: curves as "Engine.AnimationCurve" structs, the animator
// as the "Engine.Animator" component with its states, clips and transitions.

namespace engine::content {
class Registry;
}

namespace engine::anim {

void RegisterAnimTypes(content::Registry& registry);

}  // namespace engine::anim
