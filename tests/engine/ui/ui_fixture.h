/*
 * Gives each UI test a fresh engine and the means to drive it. A test builds its tree with the
 * Make functions, lets time pass with Frame() or Tap(), and then reads rectangles from the
 * components or vertices from Draw(). The free functions at the end reduce a draw list to bounds
 * or an area and compare rectangles edge by edge.
 */
#pragma once
// A headless engine with event-fed input (1080 x 1920 screen) and the UI system, plus builders for
// small UI trees.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/input/event_source.h"
#include "engine/input/input_system.h"
#include "engine/render/draw2d.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace ui_test {

using engine::Object;
using engine::Vec2;
using engine::Vec4;

inline constexpr float kFrame = 1.0f / 60.0f;
// The origin is the bottom-left corner and y points up, so (1080, 1920) is the top right.
inline constexpr Vec2 kScreen{1080.0f, 1920.0f};

struct UiTest : ::testing::Test {
    engine::Engine engine;
    // These three point at objects that `engine` owns through its systems, so they are valid only
    // as long as it lives and must not be deleted.
    engine::input::EventInputSource* events = nullptr;
    engine::input::InputSystem* input = nullptr;
    engine::ui::UiSystem* ui = nullptr;

    UiTest() {
        engine::log::SetPrinting(false);
        auto source = std::make_unique<engine::input::EventInputSource>();
        // Taken before the move below hands the source to the input system; afterwards `source` is
        // null.
        events = source.get();
        engine.SetScreenSize(kScreen);
        input = &engine.AddSystem(std::make_unique<engine::input::InputSystem>(std::move(source)));
        ui = &engine.AddSystem(std::make_unique<engine::ui::UiSystem>());
        engine.CreateScene("UI");
    }
    // Printing is a global switch, so it is turned on again for tests that do not use this
    // fixture.
    ~UiTest() override { engine::log::SetPrinting(true); }

    // A canvas whose reference resolution is the screen, so canvas units are pixels.
    engine::ui::Canvas& MakeCanvas(const std::string& name = "Canvas", int sortOrder = 0) {
        auto& canvas = engine.CreateObject(name).AddComponent<engine::ui::Canvas>();
        canvas.referenceResolution = kScreen;
        canvas.sortOrder = sortOrder;
        return canvas;
    }

    // A rectangle with joined anchors at `anchor` (pivot there too).
    static engine::ui::RectTransform& MakeRect(Object& parent, const std::string& name, Vec2 anchor, Vec2 position,
                                               Vec2 size) {
        auto& rect = parent.CreateChild(name).AddComponent<engine::ui::RectTransform>();
        rect.SetAnchored(anchor, position, size);
        return rect;
    }

    static engine::ui::Image& MakeImage(Object& parent, const std::string& name, Vec2 anchor, Vec2 position,
                                        Vec2 size) {
        // The image goes on the same object as the rectangle, which is what gives it a place and a
        // size.
        return MakeRect(parent, name, anchor, position, size).Owner().AddComponent<engine::ui::Image>();
    }

    void Frame() { engine.Frame(kFrame); }

    void Tap(int32_t finger, Vec2 at) {
        events->PushFingerDown(finger, at);
        // Press and release each get a frame of their own, so the input system sees the finger
        // down before it sees it lifted.
        Frame();
        events->PushFingerUp(finger, at);
        Frame();
    }

    // Runs no frame first: properties changed since the last one already show in the list.
    engine::render::DrawList2D Draw() {
        engine::render::DrawList2D list;
        ui->Build2D(list, kScreen);
        return list;
    }
};

// Bounds of every vertex in the list.
inline engine::ui::Rect VertexBounds(const engine::render::DrawList2D& list) {
    // Starts inside out, so the first vertex sets both corners. An empty list returns these
    // infinities, with min above max.
    engine::ui::Rect bounds{Vec2(engine::kInfinity), Vec2(-engine::kInfinity)};
    for (const auto& v : list.vertices) {
        bounds.min = glm::min(bounds.min, v.position);
        bounds.max = glm::max(bounds.max, v.position);
    }
    return bounds;
}

// Sum of the triangles' areas, in square pixels.
inline float TriangleArea(const engine::render::DrawList2D& list) {
    float area = 0.0f;
    // Written as i + 2 < size because size - 2 would wrap round for an empty list. Indices left
    // over after the last full triangle are skipped.
    for (size_t i = 0; i + 2 < list.indices.size(); i += 3) {
        const Vec2 a = list.vertices[list.indices[i]].position, b = list.vertices[list.indices[i + 1]].position,
                   c = list.vertices[list.indices[i + 2]].position;
        // Half the cross product of two edges: (0,0), (4,0), (0,3) give 12 / 2 = 6. The absolute
        // value makes the winding irrelevant, and overlapping triangles are counted in full.
        area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    }
    return area;
}

// A failure is reported at a line in here and not at the caller's, so loops over cases need a
// SCOPED_TRACE to tell which case it was.
inline void ExpectRectNear(const engine::ui::Rect& actual, const engine::ui::Rect& expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.min.x, expected.min.x, tolerance);
    EXPECT_NEAR(actual.min.y, expected.min.y, tolerance);
    EXPECT_NEAR(actual.max.x, expected.max.x, tolerance);
    EXPECT_NEAR(actual.max.y, expected.max.y, tolerance);
}

}  // namespace ui_test
