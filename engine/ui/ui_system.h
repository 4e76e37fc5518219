#pragma once
// The UI as an engine system: lays out the canvases, turns the frame's pointers into presses and
// clicks on UI objects, answers whether a pointer is over the UI, and fills the 2D draw list.
//
// Register it after the InputSystem, so that at the frame's input step it sees this frame's
// input:
//
//   engine.AddSystem(std::make_unique<engine::input::InputSystem>(...));
//   engine.AddSystem(std::make_unique<engine::ui::UiSystem>());
//
// At its first input step it adds itself as an overlay source of the engine's RenderSystem, if
// there is one, and it leaves it at shutdown.
//
// Pointers are the touches and, in frames without touches, the left mouse button (id -1), so a
// platform that also reports touches as mouse presses does not click twice. A press that begins
// over a raycast target is consumed by the UI until it is released: game input should ignore
// it (IsPointerConsumed). Handlers run inside the input step; one that throws is logged with its
// component's type and the other handlers still run.

#include <cstdint>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/handle.h"
#include "engine/render/draw2d.h"
#include "engine/ui/pointer_events.h"

namespace engine::render {
class RenderSystem;
}

namespace engine::ui {

class Canvas;
class Graphic;

class UiSystem : public EngineSystem, public render::Overlay2DSource {
public:
    UiSystem();
    ~UiSystem() override;

    // The current engine's UI system, or nullptr (no engine, or none registered).
    static UiSystem* Current();

    // Whether the pointer (a finger id, or kMousePointerId) is over a raycast target now. False
    // for a finger that is not down this frame.
    bool IsPointerOverUI(int32_t pointerId = kMousePointerId);
    // True from the frame a press began over the UI to the frame it was released, both included.
    bool IsPointerConsumed(int32_t pointerId) const;

    // The topmost enabled raycast target at a screen point: the highest canvas first, and within
    // a canvas the graphic drawn last. nullptr when none.
    Graphic* Raycast(Vec2 screenPixels);

    // Lays out every root canvas on an active object.
    void Layout();

    void OnFrameStart() override;
    void OnShutdown() override;
    // Canvases in sort order, then the overlay labels. Headless runs never call it, but tests do.
    void Build2D(render::DrawList2D& list, Vec2 screenPixels) override;

private:
    struct Press {
        int32_t pointerId = 0;
        Vec2 pressPosition{0.0f};
        Ref<Object> downTarget;
        Ref<Object> clickTarget;
        bool consumed = false;
        bool ended = false;  // released this frame; forgotten at the next
    };

    // The layout pass; `placeGraphics` also lists the graphics where Raycast and drawing find them.
    void RunLayout(bool placeGraphics);
    void ProcessPointers();
    void BeginPress(int32_t pointerId, Vec2 position);
    void EndPress(Press& press, Vec2 position, bool allowClick);
    Press* FindPress(int32_t pointerId);
    void DrawCanvases(render::DrawList2D& list, Vec2 screenPixels);

    struct CanvasTree;

    render::RenderSystem* _renderer = nullptr;  // the one we are an overlay source of
    std::vector<Press> _presses;
    std::vector<Canvas*> _canvases;
    std::vector<CanvasTree> _trees;  // one per root canvas, in layout order
};

}  // namespace engine::ui
