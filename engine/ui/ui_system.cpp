/*
 * Lays out the root canvases, then uses the resulting list of graphics and rectangles both to find
 * what a pointer hits and to draw. Each canvas has a cached flat copy of its object tree, rebuilt
 * only when a structure stamp changes, so the frequent layout passes need not search for
 * components again. At frame start the transforms are laid out before pointers are processed; each
 * raycast and each drawing pass then lays out afresh. A press fixes its targets when it begins,
 * and its release is judged against them.
 */
#include "engine/ui/ui_system.h"

#include <algorithm>
#include <exception>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/input/input.h"
#include "engine/render/render_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/internal/font.h"
#include "engine/ui/overlay.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

namespace {

struct Placed {
    Graphic* graphic;
    Rect rect;
};

// Scratch of one layout pass, reused between passes.
std::vector<Placed>& PlacedScratch() {
    // Shared by Raycast and drawing, and overwritten by each pass that places graphics, so a list
    // must be used up before the next such pass.
    static std::vector<Placed> placed;
    return placed;
}

// Tests in the graphic's own space, so rotated and scaled graphics are hit correctly. A transform
// that cannot be inverted is a miss.
bool Hits(Graphic& graphic, const Rect& rect, Vec2 screen) {
    Vec2 local;
    return Affine2::FromMatrix(graphic.Owner().LocalToWorld()).InverseApply(screen, local) && rect.Contains(local);
}

template <class Handler>
Object* Bubble(Object* from) {
    // Starts at the object itself and goes up, so a press on a label inside a button reaches the
    // button. Disabled handlers are passed over and the search continues upwards.
    for (Object* o = from; o; o = o->Parent())
        for (size_t i = 0; i < o->ComponentCount(); ++i) {
            Component& c = o->ComponentAt(i);
            if (c.IsActiveAndEnabled() && dynamic_cast<Handler*>(&c)) return o;
        }
    return nullptr;
}

template <class Handler, class Call>
void Send(Object* target, const char* what, Call call) {
    if (!target) return;
    // The count is read again each turn because a handler may add components.
    for (size_t i = 0; i < target->ComponentCount(); ++i) {
        Component& c = target->ComponentAt(i);
        if (!c.IsActiveAndEnabled()) continue;
        Handler* handler = dynamic_cast<Handler*>(&c);
        if (!handler) continue;
        // Caught per handler, so one that throws does not keep the object's other handlers from
        // running.
        try {
            call(*handler);
        } catch (const std::exception& e) {
            log::Error("{} on '{}' ({}) threw: {}", what, target->Name(), c.TypeName(), e.what());
        } catch (...) {
            log::Error("{} on '{}' ({}) threw a non-standard exception", what, target->Name(), c.TypeName());
        }
    }
}

// Scales the result of m rather than its input, so the origin is scaled along with the axes.
Affine2 ScaledBy(Affine2 m, Vec2 s) {
    m.axisX *= s;
    m.axisY *= s;
    m.origin *= s;
    return m;
}

}  // namespace

// The tree under a canvas as it was when last built: each object's graphics and rect transforms
// (destroyed ones included, as a pending destroy changes no stamp) and where its subtree ends.
struct UiSystem::CanvasTree {
    // Nodes are stored depth first. A root with children A and B, where A has one child, is stored
    // as root, A, A's child, B with ends 4, 3, 3, 4.
    struct Node {
        Object* object;
        uint64_t stamp;
        uint32_t end;  // one past the last node of its subtree
        uint32_t firstGraphic, endGraphic;
        uint32_t firstRect, endRect;
    };
    const Canvas* canvas = nullptr;
    uint64_t checkedAt = 0;  // the last stamp of all objects when found fresh or built
    std::vector<Node> nodes;
    std::vector<Graphic*> graphics;
    std::vector<RectTransform*> rects;

    // Parents come before their children, so a node is only looked at once the child list that
    // holds it is known to be unchanged.
    bool Fresh(const Object& root) {
        if (nodes.empty() || nodes[0].object != &root) return false;
        // If no object anywhere was stamped since the last check, the tree need not be walked at
        // all.
        if (checkedAt == Object::LastStamp()) return true;
        for (const Node& node : nodes)
            if (node.object->StructureStamp() != node.stamp) return false;
        // The newer stamps belonged to objects outside this tree; remembering them makes the next
        // check quick again.
        checkedAt = Object::LastStamp();
        return true;
    }
    void Build(Object& root) {
        checkedAt = Object::LastStamp();
        nodes.clear();
        graphics.clear();
        rects.clear();
        Add(root);
    }
    void Add(Object& object) {
        // Kept as an index because the recursion below grows the vector and may move its nodes.
        const size_t index = nodes.size();
        Node node{};
        node.object = &object;
        node.stamp = object.StructureStamp();
        node.firstGraphic = static_cast<uint32_t>(graphics.size());
        node.firstRect = static_cast<uint32_t>(rects.size());
        // The object's own components are gathered before its children are visited, so each node's
        // graphics and rects form one unbroken range.
        for (size_t i = 0; i < object.ComponentCount(); ++i) {
            Component& c = object.ComponentAt(i);
            if (auto* g = dynamic_cast<Graphic*>(&c)) graphics.push_back(g);
            if (auto* rt = dynamic_cast<RectTransform*>(&c)) rects.push_back(rt);
        }
        node.endGraphic = static_cast<uint32_t>(graphics.size());
        node.endRect = static_cast<uint32_t>(rects.size());
        nodes.push_back(node);
        for (size_t i = 0; i < object.ChildCount(); ++i) Add(object.Child(i));
        // Known only once all descendants have been added.
        nodes[index].end = static_cast<uint32_t>(nodes.size());
    }
    // Children are visited only when `descend`: every node below the root is reached through
    // active parents, so its own switch and pending destroy decide whether it is active.
    // Without `out` only the transforms are laid out.
    void Lay(uint32_t index, const Rect& rect, bool descend, std::vector<Placed>* out) const {
        const Node& node = nodes[index];
        if (out)
            for (uint32_t g = node.firstGraphic; g < node.endGraphic; ++g)
                if (!graphics[g]->IsDestroyPending()) out->push_back({graphics[g], rect});
        // An inactive root still lists its own graphics; Raycast and drawing drop them when they
        // check for active and enabled.
        if (!descend) return;
        // Jumping to a child's end lands on its next sibling: in the example above, from A at 1 to
        // B at 3.
        for (uint32_t child = index + 1; child < node.end; child = nodes[child].end) {
            const Node& c = nodes[child];
            // Skipping a child skips its whole subtree, whose transforms keep their previous
            // layout.
            if (!c.object->ActiveSelf() || c.object->IsDestroyPending()) continue;
            RectTransform* rt = nullptr;
            for (uint32_t r = c.firstRect; r < c.endRect && !rt; ++r)
                if (!rects[r]->IsDestroyPending()) rt = rects[r];
            // An object without a usable RectTransform takes its parent's rectangle and passes it
            // on to its children.
            Lay(child, rt ? rt->Layout(rect) : rect, true, out);
        }
    }
};

UiSystem::UiSystem() = default;
UiSystem::~UiSystem() = default;

UiSystem* UiSystem::Current() {
    Engine* engine = Engine::CurrentOrNull();
    return engine ? engine->GetSystem<UiSystem>() : nullptr;
}

void UiSystem::Layout() { RunLayout(true); }

void UiSystem::RunLayout(bool placeGraphics) {
    std::vector<Placed>* placed = placeGraphics ? &PlacedScratch() : nullptr;
    // A pass for the transforms alone leaves the previous list as it was.
    if (placed) placed->clear();
    Canvas::RootCanvases(_canvases);
    // Never shrinks: trees beyond the current canvases stay at the end, where the search below can
    // still find them.
    _trees.resize(std::max(_trees.size(), _canvases.size()));
    for (size_t i = 0; i < _canvases.size(); ++i) {
        Canvas* canvas = _canvases[i];
        // Usually each canvas keeps its place; one that moved takes its tree along.
        if (_trees[i].canvas != canvas)
            for (size_t j = i + 1; j < _trees.size(); ++j)
                if (_trees[j].canvas == canvas) {
                    // Swapped rather than overwritten, so the displaced tree is still there for
                    // its own canvas later in the loop.
                    std::swap(_trees[i], _trees[j]);
                    break;
                }
        CanvasTree& tree = _trees[i];
        Object& root = canvas->Owner();
        if (tree.canvas != canvas || !tree.Fresh(root)) {
            tree.canvas = canvas;
            tree.Build(root);
        }
        canvas->ApplyTransform();
        tree.Lay(0, canvas->LocalRect(), root.ActiveInHierarchy(), placed);
    }
}

Graphic* UiSystem::Raycast(Vec2 screen) {
    // Handlers may have moved, hidden or added objects since the last pass, so each query lays out
    // again.
    Layout();
    const std::vector<Placed>& placed = PlacedScratch();
    // Later canvases and later graphics are on top.
    for (auto it = placed.rbegin(); it != placed.rend(); ++it)
        if (it->graphic->raycastTarget && it->graphic->IsActiveAndEnabled() && Hits(*it->graphic, it->rect, screen))
            return it->graphic;
    return nullptr;
}

bool UiSystem::IsPointerOverUI(int32_t pointerId) {
    const input::InputState& state = input::Input::State();
    // Any negative id means the mouse, not just kMousePointerId.
    if (pointerId < 0) return Raycast(state.mousePosition) != nullptr;
    for (const input::Touch& touch : state.touches)
        if (touch.fingerId == pointerId) return Raycast(touch.position) != nullptr;
    return false;
}

// Ended presses count too: they stay listed until the next ProcessPointers, which is what makes
// the release frame still read as consumed.
bool UiSystem::IsPointerConsumed(int32_t pointerId) const {
    for (const Press& press : _presses)
        if (press.pointerId == pointerId) return press.consumed;
    return false;
}

// Skips ended presses, so none is ended twice. The pointer is into _presses and is good only until
// that vector changes.
UiSystem::Press* UiSystem::FindPress(int32_t pointerId) {
    for (Press& press : _presses)
        if (press.pointerId == pointerId && !press.ended) return &press;
    return nullptr;
}

void UiSystem::OnFrameStart() {
    // Tried again each frame until there is a render system, then registered once.
    if (!_renderer)
        if ((_renderer = render::RenderSystem::Current())) _renderer->AddOverlaySource(this);
    // Raycasts and drawing lay out again for the graphics they need; this pass is for the transforms.
    RunLayout(false);
    ProcessPointers();
}

void UiSystem::ProcessPointers() {
    // Presses released last frame go first, before this frame's input can add new ones.
    std::erase_if(_presses, [](const Press& p) { return p.ended; });
    const input::InputState& state = input::Input::State();
    for (const input::Touch& touch : state.touches) {
        switch (touch.phase) {
            case input::TouchPhase::Began: BeginPress(touch.fingerId, touch.position); break;
            case input::TouchPhase::Ended:
                if (Press* press = FindPress(touch.fingerId)) EndPress(*press, touch.position, true);
                break;
            case input::TouchPhase::Canceled:
                // A cancelled touch still sends the up event, so a handler can undo its pressed
                // state, but it never clicks.
                if (Press* press = FindPress(touch.fingerId)) EndPress(*press, touch.position, false);
                break;
            default: break;
        }
    }
    // A finger that vanished without an end (the input source was replaced) is cancelled.
    for (Press& press : _presses) {
        if (press.ended || press.pointerId == kMousePointerId) continue;
        bool listed = false;
        for (const input::Touch& touch : state.touches) listed |= touch.fingerId == press.pointerId;
        // There is no current position for such a finger, so the place it was pressed stands in.
        if (!listed) EndPress(press, press.pressPosition, false);
    }
    // With touches present the mouse is left alone; a mouse press already open waits for a frame
    // without touches.
    if (!state.touches.empty()) return;
    const input::ButtonState& left = state.mouseButtons[input::kLeftMouseButton];
    if (left.down) BeginPress(kMousePointerId, state.mousePosition);
    // Checked after the down, so a button pressed and let go within one frame still begins and
    // ends a press, and can click.
    if (!left.held)
        if (Press* press = FindPress(kMousePointerId)) EndPress(*press, state.mousePosition, true);
}

void UiSystem::BeginPress(int32_t pointerId, Vec2 position) {
    // A pointer that begins again without having ended gets its up event first, with no click.
    if (Press* old = FindPress(pointerId)) EndPress(*old, position, false);
    // Also removes a press that ended this frame, so an id has at most one entry and
    // IsPointerConsumed answers for the new one.
    std::erase_if(_presses, [pointerId](const Press& p) { return p.pointerId == pointerId; });
    Graphic* hit = Raycast(position);
    Object* hitObject = hit ? &hit->Owner() : nullptr;
    Press press;
    press.pointerId = pointerId;
    press.pressPosition = position;
    // Any raycast target consumes the press, even if nothing above it handles events.
    press.consumed = hit != nullptr;
    // Down and click are looked up separately, so they may go to different objects.
    press.downTarget = Bubble<PointerDownHandler>(hitObject);
    press.clickTarget = Bubble<PointerClickHandler>(hitObject);
    // Stored before the handlers run, so one that asks IsPointerConsumed already sees this press.
    _presses.push_back(press);
    const PointerEventData data{pointerId, position, position, hitObject};
    Send<PointerDownHandler>(press.downTarget.Get(), "OnPointerDown",
                             [&](PointerDownHandler& h) { h.OnPointerDown(data); });
}

void UiSystem::EndPress(Press& press, Vec2 position, bool allowClick) {
    // Set first, so a FindPress made from a handler no longer finds this press.
    press.ended = true;
    // Everything needed later is copied out before any handler runs; press is not read after the
    // first Send.
    const Ref<Object> downTarget = press.downTarget;
    const Ref<Object> clickTarget = press.clickTarget;
    Graphic* hit = Raycast(position);
    Object* hitObject = hit ? &hit->Owner() : nullptr;
    const PointerEventData data{press.pointerId, position, press.pressPosition, hitObject};
    // The up event goes to the object that got the down, wherever the pointer is released.
    Send<PointerUpHandler>(downTarget.Get(), "OnPointerUp", [&](PointerUpHandler& h) { h.OnPointerUp(data); });
    // Resolved only after the up handlers, since one of them may have destroyed the target.
    Object* clicked = clickTarget.Get();
    // Pressing a button's icon and releasing on its label still clicks, as both lead up to the
    // same button; releasing on another button does not.
    if (allowClick && clicked && Bubble<PointerClickHandler>(hitObject) == clicked)
        Send<PointerClickHandler>(clicked, "OnPointerClick", [&](PointerClickHandler& h) { h.OnPointerClick(data); });
}

void UiSystem::OnShutdown() { _presses.clear(); }

void UiSystem::DrawCanvases(render::DrawList2D& list, Vec2 screenPixels) {
    Layout();
    const Vec2 screen = Canvas::ScreenSize();
    // Converts from the canvases' screen size to that of the draw target: a 1280 wide screen drawn
    // at 2560 gives 2. An empty screen size gives 1 instead of a division by zero.
    const Vec2 ratio{screen.x > 0.0f ? screenPixels.x / screen.x : 1.0f,
                     screen.y > 0.0f ? screenPixels.y / screen.y : 1.0f};
    for (const Placed& placed : PlacedScratch()) {
        Graphic& graphic = *placed.graphic;
        // The layout also lists disabled graphics, so they are dropped here.
        if (!graphic.IsActiveAndEnabled()) continue;
        DrawContext context(list, ScaledBy(Affine2::FromMatrix(graphic.Owner().LocalToWorld()), ratio));
        // A graphic that throws is logged and the rest are still drawn.
        try {
            graphic.Draw(context, placed.rect);
        } catch (const std::exception& e) {
            log::Error("drawing '{}' ({}) failed: {}", graphic.Owner().Name(), graphic.TypeName(), e.what());
        }
    }
    // Graphics leave their own texture set, so it is put back for whatever is added next.
    list.SetTexture(render::kWhiteTexture);
}

void UiSystem::Build2D(render::DrawList2D& list, Vec2 screenPixels) {
    // Read once, so that both passes and the final step agree on where the labels go.
    const bool labelsToImGui = Overlay::ImGuiFrameOpen();
    const auto pass = [&] {
        DrawCanvases(list, screenPixels);
        if (!labelsToImGui) Overlay::DrawToList(list);
    };
    const uint64_t resizes = Font::AtlasResizes();
    pass();
    if (Font::AtlasResizes() != resizes) {  // uvs of the first pass are stale
        // Without this the second pass would add its quads on top of the stale ones.
        list.Clear();
        pass();
    }
    // Kept out of the pass, so a repeated pass does not draw the labels twice.
    if (labelsToImGui) Overlay::DrawToImGui(screenPixels);
}

}  // namespace engine::ui
