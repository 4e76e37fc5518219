#pragma once
// The OpenGL 3.3 core renderer. Needs a current GL context (the platform's window makes one);
// throws RenderError when the context is missing or too old, or a shader does not compile.
// Shaders keep to the subset that also compiles as GLSL ES 3.00 (see shaders.h).

#include <memory>

#include "engine/render/backend.h"

namespace engine::render {

std::unique_ptr<RenderBackend> CreateGlBackend();

}  // namespace engine::render
