// The OpenGL renderer in a real (offscreen) window: what lands in the pixels.

#include <gtest/gtest.h>
#include <imgui.h>
#include <stb_image.h>

#include <filesystem>
#include <set>

#include "engine/render/camera.h"
#include "engine/render/internal/shaders.h"
#include "engine/render/light.h"
#include "engine/render/particles.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderer.h"
#include "tests/engine/platform/window_fixture.h"

using engine::Vec3;
using engine::Vec4;
using namespace engine::render;

namespace {

// Renders small scenes in a real window and judges the pixels that come back, against expected
// colours or against a second picture drawn after a change. BuildScene sets the camera that
// PixelAt projects through, so it has to run before a world point can be looked up. Draw renders
// one frame and reads it back, so a change to a material, setting or overlay is made first and
// then drawn. Images count rows from the top while screen points and overlays count from the
// bottom, hence the flips. Overlay sources are registered by address and removed before they go
// out of scope.
class GlRender : public window_test::WindowFixture {
protected:
    // A camera 8 m back and 2 m up looking a little down, lit from behind the camera, a grey
    // ground slab and a red unit cube on it.
    void BuildScene() {
        // From 8 m away a 10 degree tilt drops the line of sight by about 1.4 m, from 2 to 0.6, so
        // the cube's centre at 0.5 is near the middle of the picture.
        engine::Object& eye = engine.CreateObject("Camera");
        eye.SetPosition({0, 2, -8});
        eye.SetEulerAngles({10, 0, 0});
        camera = &eye.AddComponent<Camera>();
        engine.CreateObject("Sun").AddComponent<DirectionalLight>();
        engine.FindComponent<DirectionalLight>()->Owner().SetEulerAngles({50, 0, 0});
        engine.FindComponent<DirectionalLight>()->color = {1, 1, 1, 1};

        RenderSettings& s = RenderSettings::Current();
        s.sky.topColor = {0.1f, 0.3f, 0.9f, 1};
        s.sky.horizonColor = {0.7f, 0.8f, 1.0f, 1};
        s.ambientLight = {0.2f, 0.2f, 0.2f, 1};

        engine::Object& ground = engine.CreateObject("Ground");
        // The slab is 0.2 thick, so a centre at -0.1 puts its top at 0, where the cube's base is.
        ground.SetPosition({0, -0.1f, 0});
        ground.SetLocalScale({40, 0.2f, 40});
        ground.AddComponent<MeshRenderer>().GetMaterial().SetColor({0.5f, 0.5f, 0.5f, 1});

        engine::Object& box = engine.CreateObject("Cube");
        box.SetPosition({0, 0.5f, 0});
        cube = &box.AddComponent<MeshRenderer>();
        cube->GetMaterial().SetColor({1, 0, 0, 1});
    }

    // The pixel where the camera sees a world point, from a top-down image.
    Color32 PixelAt(const Image& image, Vec3 world) const {
        const Vec3 s = camera->WorldToScreenPoint(world);
        return image.At(static_cast<int>(s.x), image.height - 1 - static_cast<int>(s.y));
    }

    Image Draw() {
        Frames(1);
        return render->Backend().ReadPixels();
    }

    Camera* camera = nullptr;
    MeshRenderer* cube = nullptr;
};

// Keeps the top four bits of red, green and blue, so near shades count as one: 200, 30, 30 becomes
// 12, 1, 1, packed as 0xC11. Alpha is left out. Colours on fewer than minimumPixels pixels are
// dropped, which keeps thin blended edges from counting.
size_t DistinctColours(const Image& image, size_t minimumPixels) {
    std::map<uint32_t, size_t> counts;
    for (size_t i = 0; i < image.rgba.size(); i += 4)
        ++counts[(image.rgba[i] >> 4) << 8 | (image.rgba[i + 1] >> 4) << 4 | (image.rgba[i + 2] >> 4)];
    size_t n = 0;
    for (const auto& [colour, count] : counts) n += count >= minimumPixels;
    return n;
}

TEST_F(GlRender, ScreenshotShowsSkyGroundAndTheCubeWhereTheCameraProjectsIt) {
    BuildScene();
    Frames(3);
    // The process id keeps test processes that run at the same time from writing to the same file.
    const auto file = std::filesystem::temp_directory_path() / ("ph_gl_shot_" + std::to_string(::getpid()) + ".png");
    render->RequestScreenshot(file);
    Frames(1);
    ASSERT_TRUE(render->ScreenshotTaken()) << render->LastScreenshotError();

    int w = 0, h = 0, channels = 0;
    stbi_uc* pixels = stbi_load(file.string().c_str(), &w, &h, &channels, 4);
    ASSERT_NE(pixels, nullptr) << "not a readable PNG: " << file;
    Image png{w, h, std::vector<uint8_t>(pixels, pixels + static_cast<size_t>(w) * static_cast<size_t>(h) * 4)};
    stbi_image_free(pixels);
    std::filesystem::remove(file);

    EXPECT_EQ(w, static_cast<int>(window->DrawableSize().x));
    EXPECT_EQ(h, static_cast<int>(window->DrawableSize().y));
    EXPECT_GE(DistinctColours(png, static_cast<size_t>(w * h) / 100), 3u) << "sky, ground and cube at least";

    const Color32 cubeCentre = PixelAt(png, {0, 0.5f, 0});
    EXPECT_GT(cubeCentre.r, 180) << "the lit face of the red cube";
    EXPECT_LT(cubeCentre.g, 90);
    EXPECT_LT(cubeCentre.b, 90);

    const Color32 ground = PixelAt(png, {3, 0, -3});
    EXPECT_NEAR(ground.r, ground.g, 12) << "grey ground";
    EXPECT_NEAR(ground.g, ground.b, 12);
    EXPECT_GT(ground.r, 40);

    const Color32 sky = png.At(w / 2, 0);
    EXPECT_GT(sky.b, sky.r + 40) << "the top of the picture is sky, blue towards the zenith";
    EXPECT_EQ(sky.a, 255);
}

TEST_F(GlRender, ShadersAlsoCompileAsGlslEs300) {
    // The desktop dialect goes first so that it is still checked where the next line skips the
    // rest.
    CheckShadersCompile(ShaderDialect::Glsl330Core);
    if (!ContextAcceptsEsShaders()) GTEST_SKIP() << "this context takes no GLSL ES 3.00 (no GL_ARB_ES3_compatibility)";
    CheckShadersCompile(ShaderDialect::GlslEs300);
}

TEST_F(GlRender, FogHidesTheCubeAndEmissionShowsUnlit) {
    BuildScene();
    RenderSettings& s = RenderSettings::Current();
    s.fog = true;
    s.fogMode = FogMode::Linear;
    s.fogColor = {0, 1, 0, 1};
    // The cube's front is at least 7.5 m away and the fog is full at 1 m, so nothing of the red
    // may be left.
    s.fogStartDistance = 0;
    s.fogEndDistance = 1;
    Color32 fogged = PixelAt(Draw(), {0, 0.5f, 0});
    EXPECT_EQ(fogged, (Color32{0, 255, 0, 255}));

    s.fog = false;
    Material& m = cube->GetMaterial();
    // With a black base colour, strong blue has to come from emission. The first draw has the
    // emission colour set but not the keyword, and must stay dark.
    m.SetColor({0, 0, 0, 1});
    m.SetColor(kEmissionColorProperty, {0, 0, 1, 1});
    EXPECT_LT(PixelAt(Draw(), {0, 0.5f, 0}).b, 40) << "emission needs its keyword";
    m.EnableKeyword(kEmissionKeyword);
    const Color32 glowing = PixelAt(Draw(), {0, 0.5f, 0});
    EXPECT_GT(glowing.b, 240);
    EXPECT_LT(glowing.r, 60);
}

// The sky goes under a scaled scene in its scaling up: what shows through a glass pane over it, and
// the sky and meshes around, must be what the full-size picture shows.
TEST_F(GlRender, AScaledSceneShowsTheSameSkyMeshesAndGlassOverTheSky) {
    BuildScene();
    engine::Object& pane = engine.CreateObject("Glass");
    // The pane is a unit cube spanning y 2.9 to 3.9, with its front at z -0.5, the point looked up
    // below. From the camera at height 2 the line of sight to it rises, so there is sky and not
    // ground behind.
    pane.SetPosition({0, 3.4f, 0});
    pane.AddComponent<MeshRenderer>().GetMaterial().SetColor({0, 1, 0, 0.4f});
    const Image full = Draw();
    // Half the size each way, so a 320 by 240 picture has its scene drawn at 160 by 120 and
    // enlarged.
    render->SetRenderScale(0.5f);
    const Image scaled = Draw();
    render->SetRenderScale(1.0f);

    const int w = full.width, h = full.height;
    const struct {
        const char* what;
        Color32 wanted, got;
    } places[] = {
        {"the red cube", PixelAt(full, {0, 0.5f, 0}), PixelAt(scaled, {0, 0.5f, 0})},
        {"the ground", PixelAt(full, {3, 0, -3}), PixelAt(scaled, {3, 0, -3})},
        {"the glass over the sky", PixelAt(full, {0, 3.4f, -0.5f}), PixelAt(scaled, {0, 3.4f, -0.5f})},
        {"the sky at the top", full.At(w / 2, 2), scaled.At(w / 2, 2)},
        {"the sky at a side", full.At(4, h / 4), scaled.At(4, h / 4)},
    };
    // Index 2 is the glass row, so the order of the table matters. These checks make sure the full
    // picture really shows tinted glass with sky behind it; two pictures both missing it would
    // otherwise agree and pass.
    const Color32 glass = places[2].wanted, skyBeside = full.At(w / 2 + w / 5, 0);
    ASSERT_GT(glass.g, skyBeside.g / 2 + 40) << "the pane tints the sky green";
    ASSERT_GT(glass.b, 60) << "and the sky shows through it";
    // 6 of 255 leaves room for small differences from enlarging and rounding. Alpha has to be 255
    // even where glass was blended.
    for (const auto& place : places) {
        EXPECT_NEAR(place.got.r, place.wanted.r, 6) << place.what;
        EXPECT_NEAR(place.got.g, place.wanted.g, 6) << place.what;
        EXPECT_NEAR(place.got.b, place.wanted.b, 6) << place.what;
        EXPECT_EQ(place.got.a, 255) << place.what;
    }
}

template <class Match>
size_t CountPixels(const Image& image, Match match) {
    size_t n = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) n += match(image.At(x, y));
    return n;
}

TEST_F(GlRender, PressedPillowAndParticlesChangeThePicture) {
    BuildScene();
    cube->SetEnabled(false);
    engine::Object& p = engine.CreateObject("Pillow");
    p.SetPosition({0, 0.3f, -4});
    auto& pillow = p.AddComponent<SkinnedMeshRenderer>();
    pillow.builtInMesh = BuiltInSkinnedMesh::Pillow;
    pillow.GetMaterial().SetColor({1, 1, 0, 1});
    auto yellow = [](Color32 c) { return c.r > 100 && c.g > 100 && c.b < 60; };
    const Image atRest = Draw();
    EXPECT_GT(CountPixels(atRest, yellow), 1000u) << "the pillow is in view";
    pillow.SetBlendShapeWeight(0, 100);
    const Image pressed = Draw();
    // The dent shades the top differently; the rim, the sides and the rest of the view stay.
    size_t changed = 0;
    // A pixel counts once, however many of its channels moved by more than 24.
    for (size_t i = 0; i < pressed.rgba.size(); i += 4)
        for (size_t c = 0; c < 3; ++c)
            if (std::abs(int(pressed.rgba[i + c]) - int(atRest.rgba[i + c])) > 24) {
                ++changed;
                break;
            }
    EXPECT_GT(changed, static_cast<size_t>(pressed.width * pressed.height) / 100) << "the pressed shape is drawn";
    EXPECT_LT(changed, CountPixels(atRest, yellow)) << "only the pillow changes";

    const size_t before = DistinctColours(pressed, 1);
    engine::Object& burst = engine.CreateObject("Confetti");
    burst.SetPosition({0, 1, -3});
    // Inactive while it is set up, so the preset is in place before the object comes to life.
    burst.SetActive(false);
    burst.AddComponent<ParticleSystem>().preset = ParticlePreset::Confetti;
    burst.SetActive(true);
    Frames(5);
    EXPECT_GT(DistinctColours(render->Backend().ReadPixels(), 1), before + 2) << "confetti colours show";
}

// The 2D overlay path the UI uses: rectangles, textures re-uploaded on change, clipping.
class TwoD : public Overlay2DSource {
public:
    // Texture and clip hold for the calls after them, so white goes back in before the last
    // rectangle. The image is 40 wide with two pixels, 20 each, and the clip cuts the rectangle
    // from x 180 to 240 down to 200 to 220.
    void Build2D(DrawList2D& list, engine::Vec2) override {
        list.AddRect({10, 10}, {60, 40}, {0, 255, 0, 255});
        list.SetTexture(texture->Id());
        list.AddImage({100, 10}, {140, 30}, {0, 0}, {1, 1}, {});
        list.SetTexture(kWhiteTexture);
        list.SetClip({{200, 0}, {220, 240}});
        list.AddRect({180, 10}, {240, 30}, {255, 255, 255, 255});
    }
    CpuTexture* texture = nullptr;
};

TEST_F(GlRender, OverlaysDrawRectanglesTexturesAndClipsInPixelsFromTheBottomLeft) {
    BuildScene();
    CpuTexture texture(2, 1);
    // Nearest filtering keeps a hard edge between red and blue at x 120 instead of a blend.
    texture.nearestFilter = true;
    const uint8_t redBlue[8] = {255, 0, 0, 255, 0, 0, 255, 255};
    texture.SetPixels(2, 1, redBlue);
    TwoD overlay;
    overlay.texture = &texture;
    render->AddOverlaySource(&overlay);

    Image image = Draw();
    auto at = [&](int x, int y) { return image.At(x, image.height - 1 - y); };  // bottom-left pixels
    EXPECT_EQ(at(30, 20), (Color32{0, 255, 0, 255}));
    EXPECT_EQ(at(105, 20), (Color32{255, 0, 0, 255})) << "u = 0 is the first pixel";
    EXPECT_EQ(at(135, 20), (Color32{0, 0, 255, 255}));
    EXPECT_EQ(at(210, 20), (Color32{255, 255, 255, 255})) << "inside the clip";
    EXPECT_NE(at(190, 20), (Color32{255, 255, 255, 255})) << "outside the clip";

    const uint8_t blueRed[8] = {0, 0, 255, 255, 255, 0, 0, 255};
    // Same object and same size, so a renderer that looked at those alone would keep showing the
    // old upload.
    texture.SetPixels(2, 1, blueRed);
    image = Draw();
    EXPECT_EQ(at(105, 20), (Color32{0, 0, 255, 255})) << "a new version is uploaded again";
    render->RemoveOverlaySource(&overlay);
}

// Ignores the draw list and talks to ImGui directly, so it relies on being called while an ImGui
// frame is open. The window is opaque and has a fixed place and size, which makes its pixels
// predictable.
class ImGuiWindow : public Overlay2DSource {
public:
    void Build2D(DrawList2D&, engine::Vec2) override {
        ImGui::SetNextWindowPos({0, 0});
        ImGui::SetNextWindowSize({120, 120});
        ImGui::SetNextWindowBgAlpha(1.0f);
        ImGui::Begin("probe", nullptr, ImGuiWindowFlags_NoDecoration);
        ImGui::TextUnformatted("hello");
        ImGui::End();
    }
};

TEST_F(GlRender, TheImmediateModeOverlayDrawsLast) {
    BuildScene();
    ASSERT_TRUE(window->HasImGui());
    // Taken before the probe is added, at a pixel that the 120 by 120 panel will cover.
    const Color32 sky = Draw().At(60, 100);
    ImGuiWindow probe;
    render->AddOverlaySource(&probe);
    const Image image = Draw();
    const Color32 panel = image.At(60, 100);  // top-left origin here: inside the panel
    EXPECT_NE(panel, sky);
    EXPECT_LT(panel.b, 60) << "ImGui's dark window background over the sky";
    EXPECT_EQ(image.At(250, 100), sky) << "outside the panel the sky is untouched";
    render->RemoveOverlaySource(&probe);
}

}  // namespace
