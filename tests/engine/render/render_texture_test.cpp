// Render textures headless: which camera draws where, the null renderer's clear, ReadPixels.

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/render/draw2d.h"
#include "engine/render/render_texture.h"
#include "render_fixture.h"

using engine::Vec3;
using namespace engine::render;

namespace {

class RenderTextureTest : public render_test::HeadlessRender {};

// Pixels are four bytes each, stored row by row: in a texture 2 wide, (1, 1) starts at byte (1 * 2
// + 1) * 4 = 12. Coordinates are not checked, so x and y must lie inside the texture.
Color32 PixelOf(const CpuTexture& texture, int x, int y) {
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(texture.Width()) + static_cast<size_t>(x)) * 4;
    const auto& p = texture.Pixels();
    return {p[i], p[i + 1], p[i + 2], p[i + 3]};
}

TEST_F(RenderTextureTest, ACameraWithATargetIsNeverMainAndProjectsForItsTargetsShape) {
    Camera& screen = AddCamera({0, 0, -5});
    Camera& offscreen = AddCamera({0, 0, -5}, {}, engine::render::kMainCameraTag);
    offscreen.targetTexture = std::make_shared<RenderTexture>(200, 100);
    EXPECT_EQ(Camera::Main(), &screen) << "the tagged camera draws into its texture, not the screen";
    EXPECT_EQ(offscreen.PixelSize(), engine::Vec2(200, 100));
    // A point on the right edge of a 2:1 view at 1 m lands on the last pixel column.
    const float halfHeight = std::tan(glm::radians(offscreen.fieldOfView) * 0.5f);
    // The camera stands at z = -5, so z = -4 is 1 m ahead. There the view reaches halfHeight
    // upwards and, at 200 by 100, twice that sideways. With the screen's 1080x1920 shape the point
    // would fall outside the view.
    const Vec3 p = offscreen.WorldToScreenPoint({2.0f * halfHeight, 0, -4});
    EXPECT_NEAR(p.x, 200.0f, 1e-3f);
    EXPECT_NEAR(p.y, 50.0f, 1e-3f);
    // The same point in the camera's own space, where forward is +z; x / w = 1 is the right edge
    // of clip space.
    const engine::Vec4 clip = offscreen.ProjectionMatrix() * engine::Vec4(2.0f * halfHeight, 0, 1, 1);
    EXPECT_NEAR(clip.x / clip.w, 1.0f, 1e-4f);
}

TEST_F(RenderTextureTest, EnabledTargetCamerasDrawEachRenderStepAndDisabledOnesOnlyWhenAsked) {
    Camera& live = AddCamera({0, 0, 0});
    live.targetTexture = std::make_shared<RenderTexture>(4, 4);
    live.clearMode = CameraClearMode::SolidColor;
    live.backgroundColor = {0, 1, 0, 1};
    Camera& onDemand = AddCamera({0, 0, 0});
    onDemand.targetTexture = std::make_shared<RenderTexture>(2, 2);
    onDemand.backgroundColor = {1, 0, 0, 0.5f};
    onDemand.SetEnabled(false);
    // The null renderer still counts draws and clears each target to the background colour, so
    // both can be checked without a window.
    engine.Frames(3);
    EXPECT_EQ(live.targetTexture->DrawCount(), 3u);
    EXPECT_EQ(PixelOf(*live.targetTexture->Texture(), 3, 3), (Color32{0, 255, 0, 255}));
    EXPECT_EQ(onDemand.targetTexture->DrawCount(), 0u);
    EXPECT_EQ(PixelOf(*onDemand.targetTexture->Texture(), 0, 0), (Color32{0, 0, 0, 0})) << "nothing before a draw";
    onDemand.Render();
    EXPECT_EQ(onDemand.targetTexture->DrawCount(), 1u);
    // The background's alpha is 0.5, yet the stored alpha is 255.
    EXPECT_EQ(PixelOf(*onDemand.targetTexture->Texture(), 1, 1), (Color32{255, 0, 0, 255})) << "drawn opaque";

    Camera& plain = AddCamera({0, 0, 0});
    EXPECT_THROW(plain.Render(), std::logic_error);
}

TEST_F(RenderTextureTest, ReadPixelsCopiesFromTheActiveTargetAndLeavesOutWhatFallsOutside) {
    RenderTexture target(3, 3);
    CpuTexture& source = *target.Texture();
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) {
            // Each pixel carries its own coordinates in red and green, so a copied pixel tells
            // where it came from.
            uint8_t* p = &source.Pixels()[static_cast<size_t>(y * 3 + x) * 4];
            p[0] = static_cast<uint8_t>(x), p[1] = static_cast<uint8_t>(y), p[2] = 7, p[3] = 100;
        }
    CpuTexture into(2, 2);
    const uint64_t version = into.Version();
    RenderTexture::SetActive(&target);
    // The source rectangle reaches past the right edge; the destination offset past the top.
    ReadPixels(into, {2, 1, 2, 2}, 0, 1);
    // Source (2, 1) lands on (0, 1). The rectangle's second column would be x = 3 and its second
    // row would land on y = 2, both out of range, so one pixel out of four is copied and the rest
    // keep their zeros.
    EXPECT_EQ(PixelOf(into, 0, 1), (Color32{2, 1, 7, 100}));
    EXPECT_EQ(PixelOf(into, 1, 1), (Color32{0, 0, 0, 0})) << "x = 3 is outside the source";
    EXPECT_EQ(PixelOf(into, 0, 0), (Color32{0, 0, 0, 0})) << "below the destination offset";
    EXPECT_GT(into.Version(), version);
    // A source alpha of 100 would be copied as it is; the opaque flag writes 255 instead.
    ReadPixels(into, {0, 0, 1, 1}, 1, 0, /*opaque=*/true);
    EXPECT_EQ(PixelOf(into, 1, 0), (Color32{0, 0, 7, 255}));
    RenderTexture::SetActive(nullptr);
    // With no active target ReadPixels turns to the screen.
    EXPECT_THROW(ReadPixels(into, {0, 0, 1, 1}, 0, 0), RenderError) << "the null renderer has no screen";
}

TEST(RenderTexture, SizesOutsideTheBoundsAreRefusedAndADestroyedActiveTargetLeavesTheScreen) {
    for (auto [w, h] : {std::pair{0, 4}, {4, 0}, {-1, 1}, {kMaxRenderTextureSize + 1, 1}})
        EXPECT_THROW(RenderTexture(w, h), std::invalid_argument) << w << "x" << h;
    {
        // The target dies at the end of this block while still active, so its destructor has to
        // clear the active pointer or Active() would return a dangling one.
        RenderTexture target(1, 1);
        RenderTexture::SetActive(&target);
    }
    EXPECT_EQ(RenderTexture::Active(), nullptr);
}

}  // namespace
