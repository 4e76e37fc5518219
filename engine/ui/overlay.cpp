/*
 * Collects text labels during a frame and draws them through Dear ImGui or into the UI's own draw
 * list. Adding and reading both go through Labels(), which empties the shared store on the first
 * touch of a new frame, so no separate reset call is needed.
 */
#include "engine/ui/overlay.h"

#include <imgui.h>
#include <imgui_internal.h>

#include "engine/core/engine.h"
#include "engine/render/draw2d.h"
#include "engine/ui/graphic.h"
#include "engine/ui/internal/font.h"
#include "engine/ui/text.h"
#include "engine/ui/text_layout.h"

namespace engine::ui {

namespace {
struct FrameStore {
    uint64_t frame = 0;
    std::vector<OverlayLabel> labels;
};

uint64_t CurrentFrame() {
    Engine* engine = Engine::CurrentOrNull();
    return engine ? engine->GetTime().frameCount : 0;
}

// The store, emptied when a new frame has begun since it was last touched.
std::vector<OverlayLabel>& Labels() {
    static FrameStore store;
    const uint64_t frame = CurrentFrame();
    // Without a current engine the frame reads as 0, so labels gather until a different frame
    // number arrives.
    if (store.frame != frame) {
        store.labels.clear();
        store.frame = frame;
    }
    return store.labels;
}

void DrawWithImGui(const std::vector<OverlayLabel>& labels, Vec2 screen) {
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    const float sx = screen.x > 0.0f ? display.x / screen.x : 1.0f;
    const float sy = screen.y > 0.0f ? display.y / screen.y : 1.0f;
    ImDrawList* drawList = ImGui::GetForegroundDrawList();
    for (const OverlayLabel& label : labels) {
        const render::Color32 c = render::ToColor32(label.color);
        // ImGui's y runs down from the top: with a 1440-pixel screen on a 720-high display, sy is
        // 0.5 and a label at y 1400 lands 20 below the top.
        drawList->AddText(nullptr, static_cast<float>(label.fontSize) * sy,
                          ImVec2(label.position.x * sx, (screen.y - label.position.y) * sy),
                          IM_COL32(c.r, c.g, c.b, c.a), label.text.c_str());
    }
}
}  // namespace

void Overlay::Label(Vec2 position, std::string text, int fontSize, Vec4 color) {
    Labels().push_back({position, std::move(text), fontSize, color});
}

const std::vector<OverlayLabel>& Overlay::FrameLabels() { return Labels(); }

bool Overlay::ImGuiFrameOpen() {
    const ImGuiContext* context = ImGui::GetCurrentContext();
    return context && context->WithinFrameScope;
}

void Overlay::DrawToImGui(Vec2 screenPixels) {
    if (!ImGuiFrameOpen() || Labels().empty()) return;
    DrawWithImGui(Labels(), screenPixels);
}

void Overlay::DrawToList(render::DrawList2D& list) {
    Font& font = Font::Default();
    if (!font.CanDraw()) return;
    static thread_local TextLayout layout;
    // Label positions are already screen pixels, hence the identity map.
    DrawContext context(list, Affine2{});
    for (const OverlayLabel& label : Labels()) {
        if (label.fontSize < 1) continue;
        const float size = static_cast<float>(label.fontSize);
        TextStyle style;
        style.fontSize = size;
        style.wrap = false;
        // The zero-size rectangle only marks the label's position; wrapping is off because it has
        // no width to fit lines in.
        LayoutText(font, label.text, style, Rect{label.position, label.position}, layout);
        DrawTextLayout(context, font, layout, size, Vec2(0.0f), render::ToColor32(label.color));
    }
}

}  // namespace engine::ui
