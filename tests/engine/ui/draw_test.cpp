/*
 * Checks the geometry the UI emits for images and text by measuring the finished draw list instead
 * of inspecting single triangles. The fixture tests set fields on components, build a list and
 * compare its covered area, bounding box, vertex colours, uvs or textures with values worked out
 * by hand. Area and bounds are checked together for fills, because a wrong shape can match one of
 * them alone. The last test builds its own engine without the fixture, so that the way from the UI
 * system into the render system's frame is covered too.
 */
#include <memory>
#include <string>
#include <vector>

#include "engine/render/render_system.h"
#include "engine/ui/internal/font.h"
#include "engine/ui/text.h"
#include "ui_fixture.h"

using engine::Vec2;
using engine::render::Color32;
using engine::ui::FillMethod;
using engine::ui::Image;
using engine::ui::ImageType;
using engine::ui::Rect;
using ui_test::ExpectRectNear;
using ui_test::TriangleArea;
using ui_test::VertexBounds;

namespace {

// A 200 x 200 image whose bottom-left corner is at (100, 100).
struct DrawTest : ui_test::UiTest {
    // Members initialise in declaration order, so the canvas must stay above the image that is
    // made under it.
    engine::ui::Canvas& canvas = MakeCanvas();
    Image& image = MakeImage(canvas.Owner(), "Bar", {0, 0}, {100, 100}, {200, 200});
};

TEST_F(DrawTest, FillAmountsCoverTheRightPartOfTheRectangle) {
    struct FillCase {
        std::string what;
        FillMethod method;
        int32_t origin;
        bool clockwise;
        float amount;
        float area;   // fraction of the rectangle
        Rect bounds;  // of the geometry; empty when nothing is drawn
    };
    const Rect whole{{100, 100}, {300, 300}};
    // The origin number means a different side for each method: 1 is the right for Horizontal and
    // Radial360 but the top for Vertical. A radial fill sweeps round the centre (200, 200). From
    // the bottom, clockwise moves left first, so a quarter covers the bottom-left quadrant. An
    // eighth from the top ends exactly at the corner (300, 300): a triangle of 100 x 100 / 2 =
    // 5000, which is 0.125 of 40000, although its bounds are a whole quadrant.
    const std::vector<FillCase> cases = {
        {"horizontal half from the left", FillMethod::Horizontal, 0, true, 0.5f, 0.5f, {{100, 100}, {200, 300}}},
        {"horizontal quarter from the right", FillMethod::Horizontal, 1, true, 0.25f, 0.25f, {{250, 100}, {300, 300}}},
        {"vertical 0.3 from the bottom", FillMethod::Vertical, 0, true, 0.3f, 0.3f, {{100, 100}, {300, 160}}},
        {"vertical half from the top", FillMethod::Vertical, 1, true, 0.5f, 0.5f, {{100, 200}, {300, 300}}},
        {"above 1 clamps to the whole", FillMethod::Horizontal, 0, true, 1.5f, 1.0f, whole},
        {"radial quarter from the bottom, clockwise",
         FillMethod::Radial360,
         0,
         true,
         0.25f,
         0.25f,
         {{100, 100}, {200, 200}}},
        {"radial quarter from the bottom, anticlockwise",
         FillMethod::Radial360,
         0,
         false,
         0.25f,
         0.25f,
         {{200, 100}, {300, 200}}},
        {"radial eighth from the top", FillMethod::Radial360, 2, true, 0.125f, 0.125f, {{200, 200}, {300, 300}}},
        {"radial three quarters from the right", FillMethod::Radial360, 1, true, 0.75f, 0.75f, whole},
        {"radial full", FillMethod::Radial360, 0, true, 1.0f, 1.0f, whole},
    };
    image.type = ImageType::Filled;
    for (const FillCase& c : cases) {
        SCOPED_TRACE(c.what);
        image.fillMethod = c.method;
        image.fillOrigin = c.origin;
        image.fillClockwise = c.clockwise;
        image.fillAmount = c.amount;
        // One image serves all cases, so each pass sets all four fill fields and leaves nothing
        // over from the case before.
        const auto list = Draw();
        EXPECT_NEAR(TriangleArea(list), c.area * 200.0f * 200.0f, 1.0f);
        ExpectRectNear(VertexBounds(list), c.bounds, 1e-2f);
    }
}

TEST_F(DrawTest, NothingIsDrawnForAnEmptyFillOrATransparentColour) {
    image.type = ImageType::Filled;
    image.fillAmount = 0.0f;
    EXPECT_TRUE(Draw().Empty());
    // A negative amount is clamped like one above 1, here down to nothing.
    image.fillAmount = -1.0f;
    EXPECT_TRUE(Draw().Empty());
    // The fill goes back to full first, so that only the zero alpha can empty the list.
    image.fillAmount = 1.0f;
    image.color.w = 0.0f;
    EXPECT_TRUE(Draw().Empty());
}

TEST_F(DrawTest, ASimpleImageIgnoresTheFillAndCarriesColourTintAndTexture) {
    image.fillAmount = 0.25f;  // only Filled images fill
    image.color = {1.0f, 0.5f, 0.0f, 1.0f};
    image.SetTint({0.5f, 1.0f, 1.0f, 1.0f});
    auto texture = std::make_shared<engine::render::CpuTexture>(4, 4);
    image.SetTexture(texture, {0.5f, 0.0f}, {1.0f, 0.5f});
    const auto list = Draw();
    // This has to stop the test on failure, since the next line indexes the first command.
    ASSERT_EQ(list.commands.size(), 1u);
    EXPECT_EQ(list.commands[0].texture, texture->Id());
    EXPECT_NEAR(TriangleArea(list), 200.0f * 200.0f, 1.0f);
    // Colour and tint multiply per channel: 1 x 0.5, 0.5 x 1 and 0 x 1 give 0.5, 0.5 and 0, and
    // 0.5 x 255 = 127.5 rounds up to 128.
    EXPECT_EQ(list.vertices[0].color, (Color32{128, 128, 0, 255}));
    EXPECT_EQ(list.vertices[0].position, Vec2(100, 100));
    // Vertex 0 is the bottom-left corner with the lower uv, and vertex 2 is the opposite corner
    // with the upper one.
    EXPECT_EQ(list.vertices[0].uv, Vec2(0.5f, 0.0f));
    EXPECT_EQ(list.vertices[2].uv, Vec2(1.0f, 0.5f));
}

TEST_F(DrawTest, RoundedCornersCutTheCornersOnly) {
    image.cornerRadius = 20.0f;
    const auto list = Draw();
    // A 200 square loses (4 - pi) r^2 at its corners; the polygon's segments lose a little more.
    const float expected = 200.0f * 200.0f - (4.0f - 3.14159265f) * 400.0f;
    // The expected loss is about 343, so a tolerance of 20 leaves room for the segments but still
    // fails for square corners.
    EXPECT_NEAR(TriangleArea(list), expected, 20.0f);
    ExpectRectNear(VertexBounds(list), {{100, 100}, {300, 300}}, 1e-2f);
}

TEST_F(DrawTest, CanvasesDrawInSortOrderAndInactiveObjectsNotAtAll) {
    auto& top = MakeCanvas("Top", 10);
    Image& over = MakeImage(top.Owner(), "Over", {0, 0}, {0, 0}, {10, 10});
    over.color = {1, 0, 0, 1};
    auto& bottom = MakeCanvas("Bottom", -10);
    Image& under = MakeImage(bottom.Owner(), "Under", {0, 0}, {0, 0}, {10, 10});
    under.color = {0, 0, 1, 1};
    auto list = Draw();
    // Three images of four vertices each. The canvas made last has the lowest order and must come
    // first in the list, which paints from back to front.
    ASSERT_EQ(list.vertices.size(), 12u);
    EXPECT_EQ(list.vertices[0].color, (Color32{0, 0, 255, 255}));
    EXPECT_EQ(list.vertices[11].color, (Color32{255, 0, 0, 255}));
    // Two ways to hide are tried at once, an inactive object and a disabled component, which
    // leaves the four vertices of the top canvas.
    image.Owner().SetActive(false);
    under.SetEnabled(false);
    list = Draw();
    ASSERT_EQ(list.vertices.size(), 4u);
    EXPECT_EQ(list.vertices[0].color, (Color32{255, 0, 0, 255}));
}

TEST_F(DrawTest, TheDrawnScreenMayBeLargerThanTheInputScreen) {
    engine::render::DrawList2D list;
    // Twice the input screen doubles each coordinate, so the corners (100, 100) and (300, 300)
    // land on (200, 200) and (600, 600).
    ui->Build2D(list, ui_test::kScreen * 2.0f);  // a high-density framebuffer
    ExpectRectNear(VertexBounds(list), {{200, 200}, {600, 600}}, 1e-2f);
}

TEST_F(DrawTest, TextDrawsGlyphsFromTheAtlasInsideItsRectangle) {
    auto& text = ui_test::UiTest::MakeRect(canvas.Owner(), "Label", {0, 0}, {0, 0}, {400, 100})
                     .Owner()
                     .AddComponent<engine::ui::Text>();
    text.fontSize = 40;
    text.SetText("Hi you");
    // Left enabled, the image would add four vertices and a command that does not use the atlas.
    image.SetEnabled(false);
    const auto list = Draw();
    ASSERT_FALSE(list.Empty());
    ASSERT_NE(text.GetFont().Atlas(), nullptr);
    for (const auto& command : list.commands) EXPECT_EQ(command.texture, text.GetFont().Atlas()->Id());
    EXPECT_EQ(list.vertices.size(), 5u * 4u);  // the blank draws nothing
    const Rect bounds = VertexBounds(list);
    EXPECT_GE(bounds.min.x, 0.0f);
    EXPECT_LE(bounds.max.y, 100.0f + 1.0f);
    EXPECT_GT(bounds.Height(), 20.0f);
}

}  // namespace

namespace {

TEST(UiRendering, TheUiSystemDrawsAsAnOverlayOfTheRenderSystem) {
    engine::Engine engine;
    auto& renderer = engine.AddSystem(std::make_unique<engine::render::RenderSystem>());
    engine.AddSystem(std::make_unique<engine::input::InputSystem>());
    engine.AddSystem(std::make_unique<engine::ui::UiSystem>());
    engine.CreateScene("UI");
    auto& canvas = engine.CreateObject("Canvas").AddComponent<engine::ui::Canvas>();
    ui_test::UiTest::MakeImage(canvas.Owner(), "Box", {0, 0}, {0, 0}, {10, 10});
    // The frame runs before the render frame is built, so that the UI has been updated once by
    // then.
    engine.Frame(ui_test::kFrame);
    const auto& frame = renderer.BuildFrame();
    ASSERT_NE(frame.overlays, nullptr);
    ASSERT_EQ(frame.overlays->size(), 1u);
    EXPECT_EQ(frame.overlays->front().vertices.size(), 4u);
}

}  // namespace
