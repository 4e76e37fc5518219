#pragma once
// Builders of the user interface the game's tests stand their widgets on.

#include <string>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace test_support {

// A canvas whose reference resolution is `screen`, so canvas units are pixels on that screen.
inline engine::Object& MakeCanvas(engine::Engine& engine, engine::Vec2 screen) {
    engine::Object& object = engine.CreateObject("Canvas");
    object.AddComponent<engine::ui::Canvas>().referenceResolution = screen;
    return object;
}

// A child of `parent` with a rectangle of `size` at `position` from its `anchor`.
inline engine::ui::RectTransform& MakeRect(engine::Object& parent, const std::string& name, engine::Vec2 anchor,
                                           engine::Vec2 position, engine::Vec2 size) {
    auto& rect = parent.CreateChild(name).AddComponent<engine::ui::RectTransform>();
    rect.SetAnchored(anchor, position, size);
    return rect;
}

}  // namespace test_support
