#pragma once
// Content names of the UI types: the components "Engine.Canvas", "Engine.RectTransform",
// "Engine.Image", "Engine.Text", "Engine.RichText", "Engine.Slider", "Engine.Button", and the
// enumerations "Engine.ScaleMode", "Engine.ImageType", "Engine.FillMethod", "Engine.TextAnchor",
// "Engine.SliderDirection". Fields are listed in docs/content-format.md.

namespace engine::content {
class Registry;
}

namespace engine::ui {

void RegisterUiTypes(content::Registry& registry);

}  // namespace engine::ui
