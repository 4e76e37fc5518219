#pragma once
// Immediate-mode labels: text drawn on top of everything for the frame in which it was asked for
// (frame-rate read-outs, debug lines). Call Label during a frame (Update, LateUpdate); the UI
// system draws the frame's labels after its canvases. Labels of earlier frames are gone.
//
// Drawing: when a Dear ImGui frame is open at draw time (the window's renderer opens one around
// the UI), labels go to ImGui's foreground draw list in its font; otherwise (no ImGui context, or
// none open) they are drawn into the UI's own draw list with the default font.

#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine::render {
class DrawList2D;
}

namespace engine::ui {

struct OverlayLabel {
    Vec2 position{0.0f};  // the text's top-left corner, screen pixels (bottom-left origin)
    std::string text;
    int fontSize = 14;  // pixels
    Vec4 color{1.0f};
};

class Overlay {
public:
    static void Label(Vec2 position, std::string text, int fontSize = 14, Vec4 color = Vec4(1.0f));
    // The labels asked for in the current frame, in call order.
    static const std::vector<OverlayLabel>& FrameLabels();

    // Whether a Dear ImGui frame is open now (labels then go to ImGui).
    static bool ImGuiFrameOpen();
    // This frame's labels into ImGui's foreground draw list; `screenPixels` is the screen the
    // positions are in, mapped onto ImGui's display size. Needs an open ImGui frame.
    static void DrawToImGui(Vec2 screenPixels);
    // This frame's labels into `list` with the default font.
    static void DrawToList(render::DrawList2D& list);
};

}  // namespace engine::ui
