// Cameras that draw into render textures with the OpenGL renderer: the pixels that come back, and
// the screen left as it was.

#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "engine/render/draw2d.h"
#include "engine/render/render_texture.h"
#include "engine/render/renderer.h"
#include "tests/engine/platform/window_fixture.h"

using namespace engine::render;

namespace {

class GlRenderTexture : public window_test::WindowFixture {
protected:
    // An unlit (emissive) red cube 3 m ahead of a snapshot camera with a green background; the
    // screen camera beside it sees only its blue background.
    void SetUp() override {
        WindowFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        engine::Object& screenEye = engine.CreateObject("ScreenCamera");
        screenEye.SetPosition({0, 50, 0});
        screenCamera = &screenEye.AddComponent<Camera>();
        screenCamera->clearMode = CameraClearMode::SolidColor;
        screenCamera->backgroundColor = {0, 0, 1, 1};

        engine::Object& eye = engine.CreateObject("SnapshotCamera");
        eye.SetPosition({0, 0, -3});
        snapshot = &eye.AddComponent<Camera>();
        snapshot->clearMode = CameraClearMode::SolidColor;
        snapshot->backgroundColor = {0, 1, 0, 1};
        snapshot->targetTexture = std::make_shared<RenderTexture>(64, 32);
        snapshot->SetEnabled(false);

        engine::Object& box = engine.CreateObject("Cube");
        Material& m = box.AddComponent<MeshRenderer>().GetMaterial();
        m.SetColor({0, 0, 0, 1});
        m.SetColor(kEmissionColorProperty, {1, 0, 0, 1});
        m.EnableKeyword(kEmissionKeyword);
    }

    static Color32 PixelOf(const CpuTexture& texture, int x, int y) {
        const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(texture.Width()) + static_cast<size_t>(x)) * 4;
        const auto& p = texture.Pixels();
        return {p[i], p[i + 1], p[i + 2], p[i + 3]};
    }

    Camera* screenCamera = nullptr;
    Camera* snapshot = nullptr;
};

TEST_F(GlRenderTexture, RenderOnDemandFillsTheTextureWithTheCameraViewAndLeavesTheScreenAlone) {
    Frames(1);
    EXPECT_EQ(snapshot->targetTexture->DrawCount(), 0u) << "a disabled camera draws only when asked";
    snapshot->Render();
    const CpuTexture& pixels = *snapshot->targetTexture->Texture();
    EXPECT_EQ(PixelOf(pixels, 32, 16), (Color32{255, 0, 0, 255})) << "the cube fills the middle";
    EXPECT_EQ(PixelOf(pixels, 1, 1), (Color32{0, 255, 0, 255})) << "the background at the corner";
    EXPECT_EQ(PixelOf(pixels, 62, 30), (Color32{0, 255, 0, 255}));
    // A 1 m cube 2.5 m from the eye at 60 degrees covers about 0.35 of the height, the same share
    // of pixels across a 2:1 texture: the view keeps the texture's shape, not the screen's.
    int red = 0;
    for (int x = 0; x < 64; ++x) red += PixelOf(pixels, x, 16).r > 128;
    EXPECT_NEAR(red, 0.35f * 32, 2.0f);

    Frames(1);
    const Image screen = render->Backend().ReadPixels();
    EXPECT_EQ(screen.width, width);
    EXPECT_EQ(screen.At(width / 2, height / 2), (Color32{0, 0, 255, 255})) << "nothing of the snapshot on screen";

    CpuTexture copy(64, 32);
    RenderTexture::SetActive(snapshot->targetTexture.get());
    ReadPixels(copy, {0, 0, 64, 32}, 0, 0);
    RenderTexture::SetActive(nullptr);
    EXPECT_EQ(copy.Pixels(), pixels.Pixels());
    ReadPixels(copy, {0, 0, 64, 32}, 0, 0);
    EXPECT_EQ(PixelOf(copy, 10, 10), (Color32{0, 0, 255, 255})) << "with no target active, the screen is read";
}

TEST_F(GlRenderTexture, AnEnabledTargetCameraDrawsEveryFrameBeforeTheScreen) {
    snapshot->SetEnabled(true);
    Frames(2);
    EXPECT_EQ(snapshot->targetTexture->DrawCount(), 2u);
    EXPECT_EQ(PixelOf(*snapshot->targetTexture->Texture(), 32, 16), (Color32{255, 0, 0, 255}));
    EXPECT_EQ(render->Backend().ReadPixels().At(5, 5), (Color32{0, 0, 255, 255}));
}

}  // namespace
