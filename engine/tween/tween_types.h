#pragma once
// Content names of the tween enumerations, so content can choose eases and loop types:
// "Engine.Ease", "Engine.LoopType", "Engine.RotateMode".

namespace engine::content {
class Registry;
}

namespace engine::tween {

void RegisterTweenTypes(content::Registry& registry);

}  // namespace engine::tween
