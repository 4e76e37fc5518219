/*
 * Checks where RectTransform puts rectangles on a 1080 x 1920 screen whose y axis points up. The
 * tests build a small tree under a canvas, write anchors, pivots, offsets or scales, and compare
 * ScreenRect() with pixel values worked out by hand. Several ask for the rectangle right after a
 * write, with no frame in between, so they also check that a query lays out again by itself. Where
 * the object's transform and the anchored position must agree, Frame() runs first to synchronise
 * them.
 */
#include <cmath>
#include <string>
#include <vector>

#include "ui_fixture.h"

using engine::Vec2;
using engine::Vec3;
using engine::ui::Rect;
using engine::ui::RectTransform;
using ui_test::ExpectRectNear;
using ui_test::kScreen;

namespace {

struct AnchorCase {
    std::string what;
    // The size is the anchor span times the parent's size, plus sizeDelta. The pivot point sits at
    // the pivot's fraction of the anchor span, plus anchoredPosition. For the 20 px inset the span
    // is 1080 wide, so the width is 1080 - 40 = 1040; centred on 540 it runs from 20 to 1060.
    Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    Rect expected;  // screen pixels
};

struct LayoutTest : ui_test::UiTest {};

TEST_F(LayoutTest, AnchorsPivotAndPositionPlaceTheRectangleOnTheScreen) {
    const std::vector<AnchorCase> cases = {
        {"centred default", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}, {{490, 910}, {590, 1010}}},
        {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {{10, 20}, {110, 70}}},
        {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {200, 100}, {{870, 1810}, {1070, 1910}}},
        {"pivot at the top-left", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 1}, {0, 0}, {100, 100}, {{540, 860}, {640, 960}}},
        {"full stretch", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {{0, 0}, {1080, 1920}}},
        {"stretch with a 20 px inset", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40}, {{20, 20}, {1060, 1900}}},
        {"stretch, shifted", {0, 0}, {1, 1}, {0, 0}, {30, 0}, {0, 0}, {{30, 0}, {1110, 1920}}},
        {"bottom bar", {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 150}, {{0, 0}, {1080, 150}}},
        {"middle half", {0.25f, 0.5f}, {0.75f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 100}, {{270, 910}, {810, 1010}}},
    };
    auto& canvas = MakeCanvas();
    for (const AnchorCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one canvas as siblings, so a rectangle's place must not depend on the
        // others beside it.
        auto& rect = canvas.Owner().CreateChild(c.what).AddComponent<RectTransform>();
        rect.anchorMin = c.anchorMin;
        rect.anchorMax = c.anchorMax;
        rect.pivot = c.pivot;
        rect.anchoredPosition = c.anchoredPosition;
        rect.sizeDelta = c.sizeDelta;
        ExpectRectNear(rect.ScreenRect(), c.expected);
        // The object's world position is its pivot in pixels.
        const Vec2 pivotAt = c.expected.PointAt(c.pivot);
        // For the top-right case the pivot is (1, 1), so the object stands at the corner (1070,
        // 1910) and not at the rectangle's centre.
        EXPECT_NEAR(rect.Owner().Position().x, pivotAt.x, 1e-3f);
        EXPECT_NEAR(rect.Owner().Position().y, pivotAt.y, 1e-3f);
    }
}

TEST_F(LayoutTest, NestedRectanglesAreRelativeToTheirParent) {
    auto& canvas = MakeCanvas();
    RectTransform& panel = MakeRect(canvas.Owner(), "Panel", {0, 0}, {100, 200}, {400, 300});
    RectTransform& corner = MakeRect(panel.Owner(), "Corner", {1, 1}, {0, 0}, {50, 50});
    auto& fill = panel.Owner().CreateChild("Fill").AddComponent<RectTransform>();
    // The two arguments are insets from the panel's edges, so the fill spans 100 + 10 to 500 - 10
    // across and 200 + 10 to 500 - 10 up.
    fill.SetStretched({10, 10}, {10, 10});
    RectTransform& deep = MakeRect(fill.Owner(), "Deep", {0, 0}, {5, 5}, {10, 10});

    ExpectRectNear(panel.ScreenRect(), {{100, 200}, {500, 500}});
    ExpectRectNear(corner.ScreenRect(), {{450, 450}, {500, 500}});
    ExpectRectNear(fill.ScreenRect(), {{110, 210}, {490, 490}});
    ExpectRectNear(deep.ScreenRect(), {{115, 215}, {125, 225}});

    // Moving the parent moves the whole subtree, once laid out again.
    panel.anchoredPosition = {0, 0};
    // There is no Frame() before this. The panel is now at 0, the fill's inset adds 10 and the
    // offset of the deep rectangle adds 5, which gives 15.
    ExpectRectNear(deep.ScreenRect(), {{15, 15}, {25, 25}});
}

TEST_F(LayoutTest, ScaleWithScreenSizeMatchesWidthHeightOrABlend) {
    struct ScaleCase {
        std::string what;
        Vec2 reference;
        // Weight between the two axis ratios: 0 takes the width's, 1 the height's. The blend is
        // made on logarithms, so ratios of 1 and 2 at 0.5 give the square root of 1 * 2, about
        // 1.414, and not 1.5.
        float match;
        float scale;
        engine::ui::ScreenMatchMode mode = engine::ui::ScreenMatchMode::MatchWidthOrHeight;
    };
    const std::vector<ScaleCase> cases = {
        {"half the screen both ways", {540, 960}, 0.0f, 2.0f},
        {"match width", {1080, 960}, 0.0f, 1.0f},
        {"match height", {1080, 960}, 1.0f, 2.0f},
        {"halfway in log space", {1080, 960}, 0.5f, std::sqrt(2.0f)},
        // A landscape reference on the portrait screen: expand fits it whole, shrink covers.
        {"expand", {1920, 1080}, 0.0f, 1080.0f / 1920.0f, engine::ui::ScreenMatchMode::Expand},
        {"shrink", {1920, 1080}, 0.0f, 1920.0f / 1080.0f, engine::ui::ScreenMatchMode::Shrink},
    };
    auto& canvas = MakeCanvas();
    // The offset of 10 and the size of 100 x 50 are canvas units, so the loop can check that both
    // grow with the scale. One box serves all the cases, which also shows that changed canvas
    // settings reach a rectangle laid out before.
    RectTransform& box = MakeRect(canvas.Owner(), "Box", {0.5f, 0.5f}, {10, 0}, {100, 50});
    for (const ScaleCase& c : cases) {
        SCOPED_TRACE(c.what);
        canvas.referenceResolution = c.reference;
        canvas.matchWidthOrHeight = c.match;
        canvas.screenMatchMode = c.mode;
        EXPECT_NEAR(canvas.ScaleFactor(), c.scale, 1e-4f);
        const Rect r = box.ScreenRect();
        EXPECT_NEAR(r.Width(), 100.0f * c.scale, 1e-2f);
        EXPECT_NEAR(r.Height(), 50.0f * c.scale, 1e-2f);
        // The anchor stays at the middle of the screen and just the offset is scaled: at scale 2
        // the centre is 540 + 20 = 560.
        EXPECT_NEAR(r.Center().x, 540.0f + 10.0f * c.scale, 1e-2f);
        // The canvas covers the screen whatever the scale.
        ExpectRectNear(canvas.LocalRect(), {-kScreen / (2.0f * c.scale), kScreen / (2.0f * c.scale)}, 1e-2f);
    }
    // In this mode the factor is used as given, whatever reference resolution the last case left
    // behind: 100 units * 3 = 300 pixels.
    canvas.scaleMode = engine::ui::ScaleMode::ConstantPixelSize;
    canvas.scaleFactor = 3.0f;
    EXPECT_NEAR(box.ScreenRect().Width(), 300.0f, 1e-3f);
}

TEST_F(LayoutTest, AnchoredElementsFollowTheScreenWhenItIsResized) {
    auto& canvas = MakeCanvas();
    RectTransform& badge = MakeRect(canvas.Owner(), "Badge", {1, 1}, {-20, -20}, {100, 100});
    Frame();
    // The new screen keeps the 9:16 shape, so the width and height ratios agree and the scale is
    // 2/3 for any match value.
    engine.SetScreenSize({720, 1280});  // the canvas scale follows: 720 / 1080
    Frame();
    const float s = 720.0f / 1080.0f;
    // The far edge lies 20 + 100 = 120 units in from the corner, which is 80 pixels at this scale,
    // so the badge starts at x = 640 and y = 1200.
    ExpectRectNear(badge.ScreenRect(), {{720 - 120 * s, 1280 - 120 * s}, {720 - 20 * s, 1280 - 20 * s}}, 1e-2f);
    // Layout moves the object during the resize. That move must not be read back as an outside
    // one, or the stored offset would drift.
    EXPECT_EQ(badge.anchoredPosition, Vec2(-20, -20));
}

TEST_F(LayoutTest, MovesThroughTheTransformAreTakenIntoTheAnchoredPosition) {
    auto& canvas = MakeCanvas();
    RectTransform& coin = MakeRect(canvas.Owner(), "Coin", {0.5f, 0.5f}, {0, 0}, {40, 40});
    // Lays the coin out once, so that the next position written differs from one the layout has
    // already set.
    Frame();
    coin.Owner().SetPosition({100, 300, 0});  // as a move tween does, in pixels
    Frame();
    // The canvas scale is 1 and the anchor is the screen's centre at (540, 960), so the offset is
    // the plain difference: -440 and -660.
    EXPECT_NEAR(coin.anchoredPosition.x, 100.0f - 540.0f, 1e-3f);
    EXPECT_NEAR(coin.anchoredPosition.y, 300.0f - 960.0f, 1e-3f);
    ExpectRectNear(coin.ScreenRect(), {{80, 280}, {120, 320}});

    // And a write to the anchored position moves the transform.
    coin.anchoredPosition = {0, 100};
    Frame();
    EXPECT_NEAR(coin.Owner().Position().y, 1060.0f, 1e-3f);
}

TEST_F(LayoutTest, ParentScaleAndRotationReachTheScreenCorners) {
    auto& canvas = MakeCanvas();
    RectTransform& group = MakeRect(canvas.Owner(), "Group", {0.5f, 0.5f}, {0, 0}, {200, 200});
    RectTransform& child = MakeRect(group.Owner(), "Child", {1, 1}, {0, 0}, {50, 50});
    // The child covers 50 to 100 units right of and above the group's centre. Scaling about that
    // centre by 2 makes it 100 to 200 pixels.
    group.Owner().SetLocalScale(Vec3(2.0f));
    ExpectRectNear(child.ScreenRect(), {{540 + 100, 960 + 100}, {540 + 200, 960 + 200}});
    group.Owner().SetLocalScale(Vec3(1.0f));
    group.Owner().SetLocalEulerAngles({0, 0, 90});
    const auto corners = child.ScreenCorners();  // the child's top-right corner turns to the top-left
    // Index 2 is the child's own top-right corner, whichever way it is turned. A quarter turn
    // counter-clockwise takes (x, y) to (-y, x), so (100, 100) goes to (-100, 100).
    EXPECT_NEAR(corners[2].x, 540.0f - 100.0f, 1e-2f);
    EXPECT_NEAR(corners[2].y, 960.0f + 100.0f, 1e-2f);
    EXPECT_TRUE(child.ContainsScreenPoint({540 - 75, 960 + 75}));
    // This point lay inside the child before the turn, so the hit test must use the rotated shape.
    EXPECT_FALSE(child.ContainsScreenPoint({540 + 75, 960 + 75}));
}

TEST_F(LayoutTest, ARectangleWithoutACanvasLaysOutInScreenPixels) {
    auto& rect = engine.CreateObject("Loose").AddComponent<RectTransform>();
    // With no canvas above it the screen itself is the parent: the anchor (1, 0) is the
    // bottom-right corner at (1080, 0).
    rect.SetAnchored({1, 0}, {0, 0}, {10, 10});
    ExpectRectNear(rect.ScreenRect(), {{1070, 0}, {1080, 10}});
}

// A rectangle asked for again sees a move to another canvas and a parent rectangle going away.
TEST_F(LayoutTest, ARectangleAskedAgainFollowsChangesAboveIt) {
    auto& first = MakeCanvas("First");
    auto& second = MakeCanvas("Second");
    second.scaleMode = engine::ui::ScaleMode::ConstantPixelSize;
    second.scaleFactor = 2.0f;
    RectTransform& panel = MakeRect(first.Owner(), "Panel", {0, 0}, {100, 100}, {200, 200});
    RectTransform& box = MakeRect(panel.Owner(), "Box", {0.5f, 0.5f}, {0, 0}, {50, 50});
    ExpectRectNear(box.ScreenRect(), {{175, 175}, {225, 225}});

    // The anchored values are kept and read in the new canvas's units, rather than the place on
    // screen. The panel's centre at 200 units becomes pixel 400, and the 50 unit box becomes 100
    // pixels wide.
    panel.Owner().SetParent(&second.Owner(), false);
    ExpectRectNear(box.ScreenRect(), {{350, 350}, {450, 450}});

    // Until the frame's end the panel's object keeps its place and passes the canvas through.
    engine::Destroy(panel);
    ExpectRectNear(box.ScreenRect(), {{150, 150}, {250, 250}});
}

}  // namespace
