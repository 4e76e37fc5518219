#include <imgui.h>

#include <string>
#include <vector>

#include "engine/ui/internal/font.h"
#include "engine/ui/overlay.h"
#include "ui_fixture.h"

using engine::Vec2;
using engine::ui::Overlay;

namespace {

// Asks for a label every frame while `text` is not empty, as a frame-rate read-out does.
class Labeller : public engine::Component {
public:
    std::string text;
    size_t seenInLateUpdate = 0;

protected:
    void Update() override {
        if (!text.empty()) Overlay::Label({0, 1920}, text, 38, {0, 0, 0.5f, 1});
    }
    void LateUpdate() override { seenInLateUpdate = Overlay::FrameLabels().size(); }
};

struct OverlayTest : ui_test::UiTest {
    Labeller& labeller = engine.CreateObject("Fps").AddComponent<Labeller>();
};

TEST_F(OverlayTest, LabelsLastForTheFrameTheyWereAskedIn) {
    labeller.text = "16.7 ms (60 fps)";
    Frame();
    EXPECT_EQ(labeller.seenInLateUpdate, 1u);
    ASSERT_EQ(Overlay::FrameLabels().size(), 1u);
    EXPECT_EQ(Overlay::FrameLabels()[0].text, "16.7 ms (60 fps)");
    EXPECT_EQ(Overlay::FrameLabels()[0].fontSize, 38);
    Frame();
    EXPECT_EQ(Overlay::FrameLabels().size(), 1u);  // asked again, not piled up
    labeller.text.clear();
    Frame();
    EXPECT_TRUE(Overlay::FrameLabels().empty());
}

TEST_F(OverlayTest, WithoutImGuiLabelsAreDrawnIntoTheListAtTheirTopLeftCorner) {
    ASSERT_EQ(ImGui::GetCurrentContext(), nullptr);
    labeller.text = "Hello";
    Frame();
    const auto list = Draw();
    ASSERT_EQ(list.vertices.size(), 5u * 4u);
    const auto bounds = ui_test::VertexBounds(list);
    EXPECT_GE(bounds.min.x, 0.0f);
    EXPECT_LE(bounds.max.y, 1920.0f);
    EXPECT_GT(bounds.max.y, 1920.0f - 38.0f);
    EXPECT_EQ(list.vertices[0].color, (engine::render::Color32{0, 0, 128, 255}));
    EXPECT_EQ(list.commands.back().texture, engine::ui::Font::Default().Atlas()->Id());
}

TEST_F(OverlayTest, InsideAnImGuiFrameLabelsGoToItsForegroundList) {
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;           // leave no settings file in the working folder
    io.DisplaySize = ImVec2(540, 960);  // half the input screen
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    labeller.text = "Hello";
    Frame();

    engine::render::DrawList2D outside;
    ui->Build2D(outside, ui_test::kScreen);  // no ImGui frame open: drawn by the UI
    EXPECT_FALSE(outside.Empty());

    ImGui::NewFrame();
    engine::render::DrawList2D inside;
    ui->Build2D(inside, ui_test::kScreen);
    EXPECT_TRUE(inside.Empty());
    const ImDrawList* foreground = ImGui::GetForegroundDrawList();
    ASSERT_GT(foreground->VtxBuffer.Size, 0);
    // Mapped onto ImGui's display: the top-left corner of the screen is (0, 0) there.
    float minY = 1e9f;
    for (const ImDrawVert& v : foreground->VtxBuffer) minY = std::min(minY, v.pos.y);
    EXPECT_GE(minY, 0.0f);
    EXPECT_LT(minY, 19.0f);
    ImGui::EndFrame();
    ImGui::DestroyContext();
}

}  // namespace
