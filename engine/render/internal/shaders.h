#pragma once
// The renderer's shaders, written once in the subset shared by GLSL 3.30 core and GLSL ES 3.00
// (explicit float literals, `in`/`out`, `texture`, one `out vec4`, attribute locations only).
// Each is compiled with the header of its dialect in front: desktop GL now, WebGL2 later.

#include <string>
#include <string_view>
#include <vector>

namespace engine::render {

enum class ShaderDialect : int32_t { Glsl330Core = 0, GlslEs300 = 1 };

struct ShaderProgramSource {
    std::string_view name;
    std::string_view vertex;  // bodies, without a #version line
    std::string_view fragment;
};

// Every program the GL renderer uses.
const std::vector<ShaderProgramSource>& RendererShaders();

// The full text of one stage: the dialect's #version line and precision, then the body.
std::string ShaderText(ShaderDialect dialect, std::string_view body);

// Compiles and links every program in `dialect` in the current GL context; throws RenderError with
// the program's name and the compiler's log on failure. For tests: a desktop context can take ES
// 3.00 shaders only with GL_ARB_ES3_compatibility (see ContextAcceptsEsShaders).
void CheckShadersCompile(ShaderDialect dialect);
bool ContextAcceptsEsShaders();

}  // namespace engine::render
