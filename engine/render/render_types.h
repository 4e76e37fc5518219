#pragma once
// Content registration of the render module's components, structs and enumerations, all named
// "Engine.<Type>" (see docs/content-format.md).

namespace engine::content {
class Registry;
}

namespace engine::render {

void RegisterRenderTypes(content::Registry& registry);

}  // namespace engine::render
