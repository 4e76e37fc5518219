// A snapshot with the OpenGL renderer: the saved picture holds what the snapshot camera sees, and a
// UI image shows it on the screen.

#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "engine/render/draw2d.h"
#include "engine/render/render_texture.h"
#include "engine/render/renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_system.h"
#include "game/behaviours/mesh_tools.h"
#include "tests/engine/platform/window_fixture.h"

using namespace engine::render;

namespace {

class GlSnapshot : public window_test::WindowFixture {};

// Pixels lie row after row at four bytes each, in red, green, blue, alpha order. In the
// 40-pixel-wide snapshot, (20, 20) starts at byte (20 * 40 + 20) * 4 = 3280. The index is not
// range checked, so x and y must lie inside the texture.
Color32 PixelOf(const CpuTexture& texture, int x, int y) {
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(texture.Width()) + static_cast<size_t>(x)) * 4;
    const auto& p = texture.Pixels();
    return {p[i], p[i + 1], p[i + 2], p[i + 3]};
}

TEST_F(GlSnapshot, SavedPictureHoldsTheCameraViewAndAnImageShowsItOnScreen) {
    engine.AddSystem(std::make_unique<engine::ui::UiSystem>());
    engine::Object& screenEye = engine.CreateObject("ScreenCamera");
    // Far above the cube, so that red on the screen can only have come through the UI image.
    screenEye.SetPosition({0, 50, 0});
    auto& screenCamera = screenEye.AddComponent<Camera>();
    screenCamera.clearMode = CameraClearMode::SolidColor;
    screenCamera.backgroundColor = {0, 0, 0, 1};

    // An unlit red cube, seen by the snapshot camera only, against white.
    engine::Object& eye = engine.CreateObject("SnapshotCamera");
    eye.SetPosition({0, 0, -3});
    auto& camera = eye.AddComponent<Camera>();
    camera.clearMode = CameraClearMode::SolidColor;
    camera.backgroundColor = {1, 1, 1, 1};
    camera.targetTextureWidth = 40;
    camera.targetTextureHeight = 40;
    engine::Object& box = engine.CreateObject("Cube");
    Material& m = box.AddComponent<MeshRenderer>().GetMaterial();
    // Black base colour with red emission keeps lighting out of the result, so the checks can
    // compare exact colours.
    m.SetColor({0, 0, 0, 1});
    m.SetColor(kEmissionColorProperty, {1, 0, 0, 1});
    m.EnableKeyword(kEmissionKeyword);

    engine::Object& saverObject = engine.CreateObject("Saver");
    // The saver is built inactive because its set-up runs on activation and needs cam to be
    // assigned by then.
    saverObject.SetActive(false);
    auto& saver = saverObject.AddComponent<Core::RenderTextureSaver>();
    saver.cam = &camera;
    saverObject.SetActive(true);

    // The picture 100 x 100 pixels at the centre of the screen.
    engine::Object& canvasObject = engine.CreateObject("Canvas");
    auto& canvas = canvasObject.AddComponent<engine::ui::Canvas>();
    canvas.scaleMode = engine::ui::ScaleMode::ConstantPixelSize;
    engine::Object& picture = canvasObject.CreateChild("Picture");
    auto& image = picture.AddComponent<engine::ui::Image>();
    // Anchored at the centre with a size of 100, the picture reaches 50 pixels to each side of the
    // screen's middle.
    image.GetRectTransform().SetAnchored({0.5f, 0.5f}, {0, 0}, {100, 100});
    auto& shower = picture.AddComponent<Core::SnapshotImage>();
    shower.saver = &saver;
    shower.image = &image;
    shower.imageID = "cube";
    shower.executeTime = Core::ExecuteTimeType::Start;

    // The shower executes at Start within these frames: it saves the picture under its imageID and
    // gives it to the image, which must then be drawn before the screen is read.
    Frames(2);
    const auto sprite = saver.GetImage("cube");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(PixelOf(*sprite->Texture(), 20, 20), (Color32{255, 0, 0, 255})) << "the cube in the middle";
    EXPECT_EQ(PixelOf(*sprite->Texture(), 1, 38), (Color32{255, 255, 255, 255})) << "the background at a corner";
    EXPECT_FALSE(camera.Enabled());
    // Two frames have run, so a count of one also shows that the disabled camera is not drawn by
    // the frame loop.
    EXPECT_EQ(camera.targetTexture->DrawCount(), 1u) << "drawn once, for the save";

    const Image screen = render->Backend().ReadPixels();
    EXPECT_EQ(screen.At(width / 2, height / 2), (Color32{255, 0, 0, 255})) << "the picture's cube";
    // 45 pixels out is 5 inside the picture's edge. The 40-pixel snapshot is stretched 2.5 times,
    // so this is about 2 snapshot pixels in, clear of the cube.
    EXPECT_EQ(screen.At(width / 2 - 45, height / 2 - 45), (Color32{255, 255, 255, 255})) << "the picture's corner";
    EXPECT_EQ(screen.At(5, 5), (Color32{0, 0, 0, 255})) << "the screen camera's background";
}

}  // namespace
