/*
 * Checks what the render system puts into a frame when no window is open. Most tests fill a scene
 * through the fixture's engine, call BuildFrame and compare the returned view with distances,
 * colors and orders worked out by hand; engine.Frame is run where the engine's own step matters.
 * The list of enabled renderers and the current RenderSettings are reached through static calls,
 * so they are state shared beyond one object. The last test takes the longest path: JSON text goes
 * through the registry and a content source into a loaded scene, whose components and settings are
 * then read back.
 */
#include <gtest/gtest.h>

#include "engine/content/content_source.h"
#include "engine/content/registry.h"
#include "engine/content/resources.h"
#include "engine/render/light.h"
#include "engine/render/particles.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_types.h"
#include "engine/render/renderer.h"
#include "render_fixture.h"

using engine::Vec3;
using engine::Vec4;
using namespace engine::render;

namespace {

// Writes its name to a shared log at each build, so a test can read which sources were asked and
// in what order. The log is held by reference and has to outlive the overlay, which is why tests
// declare it first.
class RecordingOverlay : public Overlay2DSource {
public:
    explicit RecordingOverlay(std::vector<std::string>& log, std::string name) : _log(log), _name(std::move(name)) {}
    void Build2D(DrawList2D& list, engine::Vec2 screen) override {
        _log.push_back(_name);
        EXPECT_TRUE(list.Empty()) << "each source gets a cleared list";
        // The rectangle left here gives the Empty check its force: if the list were handed on
        // uncleared, the next source would find it.
        list.AddRect({0, 0}, screen, {});
    }

private:
    std::vector<std::string>& _log;
    std::string _name;
};

class RenderSystemTest : public render_test::HeadlessRender {
protected:
    // The alpha of the color decides the list a box lands in: 1 goes to the opaque one, 0.5 to the
    // transparent one. The primitive keeps its default, which is drawn, and callers use the
    // returned renderer to change that.
    MeshRenderer& AddBox(const char* name, Vec3 position, Vec4 color) {
        engine::Object& o = engine.CreateObject(name);
        o.SetPosition(position);
        auto& r = o.AddComponent<MeshRenderer>();
        r.GetMaterial().SetColor(color);
        return r;
    }
};

// With the camera at z -10, the view depth of a box is its z plus 10: far 20, near 10, glassFar
// 15, glassNear 5. The far opaque box is created first, so the expected 10, 20 cannot come from
// creation order.
TEST_F(RenderSystemTest, FrameSortsOpaqueFrontToBackAndBlendedBackToFront) {
    AddCamera({0, 0, -10});
    AddBox("far", {0, 0, 10}, {1, 1, 1, 1});
    AddBox("near", {0, 0, 0}, {1, 1, 1, 1});
    AddBox("glassFar", {0, 0, 5}, {1, 1, 1, 0.5f});
    AddBox("glassNear", {0, 0, -5}, {1, 1, 1, 0.5f});
    // These three boxes are opaque and at depth 10, so one that slipped through would raise the
    // opaque count above 2.
    AddBox("hidden", {0, 0, 0}, {1, 1, 1, 1}).shadowCastingMode = ShadowCastingMode::ShadowsOnly;
    AddBox("none", {0, 0, 0}, {1, 1, 1, 1}).primitive = engine::render::PrimitiveType::None;
    AddBox("disabled", {0, 0, 0}, {1, 1, 1, 1}).SetEnabled(false);

    const FrameView& f = render->BuildFrame();
    ASSERT_TRUE(f.hasCamera);
    ASSERT_EQ(f.opaque.size(), 2u);
    // Near opaque surfaces go first so the depth test can reject what they cover; blended ones go
    // farthest first because blending needs the color behind them to be drawn already.
    EXPECT_FLOAT_EQ(f.opaque[0].viewDepth, 10.0f);
    EXPECT_FLOAT_EQ(f.opaque[1].viewDepth, 20.0f);
    ASSERT_EQ(f.transparent.size(), 2u);
    EXPECT_FLOAT_EQ(f.transparent[0].viewDepth, 15.0f);
    EXPECT_FLOAT_EQ(f.transparent[1].viewDepth, 5.0f);
    EXPECT_EQ(f.screenSize, engine::Vec2(1080, 1920));
}

TEST_F(RenderSystemTest, EnabledRenderersKeepTheirOrderThroughDisablesAndReenables) {
    // Walks the static list anew at each call, so the expectations below see its state at that
    // moment.
    const auto names = [] {
        std::vector<std::string> out;
        for (const Renderer* r : Renderer::AllEnabled()) out.push_back(r->Owner().Name());
        return out;
    };
    MeshRenderer& a = AddBox("a", {}, {1, 1, 1, 1});
    MeshRenderer& b = AddBox("b", {}, {1, 1, 1, 1});
    AddBox("c", {}, {1, 1, 1, 1});
    MeshRenderer& d = AddBox("d", {}, {1, 1, 1, 1});
    // Opens one hole in the middle and one at the end of a, b, c, d, so the next enable is tested
    // against both. The new box e must still come after c and not fill the place of b.
    b.SetEnabled(false);
    d.SetEnabled(false);
    AddBox("e", {}, {1, 1, 1, 1});  // enabled while holes are open
    EXPECT_EQ(names(), (std::vector<std::string>{"a", "c", "e"}));
    a.SetEnabled(false);
    a.SetEnabled(true);  // goes to the end, as a new enable
    b.SetEnabled(true);
    EXPECT_EQ(names(), (std::vector<std::string>{"c", "e", "a", "b"}));
    // One object is destroyed while its renderer is disabled and one while it is enabled: d must
    // not come back, and a must leave c, e, b in their order.
    engine.Destroy(d.Owner());
    engine.Destroy(a.Owner());
    engine.Frame(1.0f / 60.0f);
    EXPECT_EQ(names(), (std::vector<std::string>{"c", "e", "b"}));
}

TEST_F(RenderSystemTest, TheLightIsTheFirstEnabledOneElseTheSettingsDefault) {
    AddCamera({0, 0, -10});
    // With no light in the scene the direction comes from the settings, normalized, so the
    // expected value is normalized too. This view is checked before BuildFrame is called again.
    const FrameView& unlit = render->BuildFrame();
    EXPECT_NEAR(glm::length(unlit.lightDirection - glm::normalize(RenderSettings::Current().defaultLightDirection)), 0,
                1e-6f);

    engine::Object& sun = engine.CreateObject("Sun");
    sun.SetEulerAngles({90, 0, 0});  // forward turned to point down
    auto& light = sun.AddComponent<DirectionalLight>();
    light.color = {1, 0.5f, 0, 1};
    light.intensity = 2;
    const FrameView& lit = render->BuildFrame();
    EXPECT_NEAR(lit.lightDirection.y, -1.0f, 1e-5f);
    // The frame carries color times intensity: (1, 0.5, 0) times 2 gives (2, 1, 0). The result may
    // exceed 1, and alpha is dropped.
    EXPECT_EQ(lit.lightColor, Vec3(2, 1, 0));
}

TEST_F(RenderSystemTest, OverlaysBuildInRegistrationOrderOnlyWhenSomethingDraws) {
    std::vector<std::string> log;
    RecordingOverlay a(log, "a"), b(log, "b");
    render->AddOverlaySource(&a);
    render->AddOverlaySource(&b);
    // Adding a source twice must not make it build twice or move it: the log below still reads a,
    // b for one frame.
    render->AddOverlaySource(&a);
    engine.Frame(1.0f / 60.0f);
    EXPECT_TRUE(log.empty()) << "the null renderer builds nothing";

    render->BuildFrame();
    render->BuildFrame();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "a", "b"}));
    // This third build writes to the log as well, so the log is cleared before the check that
    // follows the removal of a.
    EXPECT_EQ(render->BuildFrame().overlays->size(), 2u);
    render->RemoveOverlaySource(&a);
    log.clear();
    render->BuildFrame();
    EXPECT_EQ(log, std::vector<std::string>{"b"});
}

// The request is settled by the next frame even though it fails: it is no longer pending, it does
// not count as taken, and the error names the file and the reason.
TEST_F(RenderSystemTest, AScreenshotWithoutAWindowSaysWhy) {
    render->RequestScreenshot("shot.png");
    engine.Frame(1.0f / 60.0f);
    EXPECT_FALSE(render->ScreenshotPending());
    EXPECT_FALSE(render->ScreenshotTaken());
    EXPECT_EQ(render->LastScreenshotError(), "cannot write the screenshot shot.png: nothing is drawn without a window");
    EXPECT_FALSE(std::filesystem::exists("shot.png"));
}

TEST(RenderSettings, FogFactorByMode) {
    RenderSettings s;
    s.fog = true;
    s.fogDensity = 0.1f;
    s.fogStartDistance = 10;
    s.fogEndDistance = 30;
    struct Case {
        FogMode mode;
        float distance, factor;
    };
    // The linear factor is (distance - 10) / (30 - 10), held to 0..1, so 20 gives 0.5. The
    // exponential one is 1 - exp(-0.1 * distance), and the squared mode squares the product first.
    // Both agree at 10, where the product is 1; distance 5 tells them apart, with 0.25 in the
    // exponent instead of 0.5.
    const Case cases[] = {
        {FogMode::Linear, 5, 0},
        {FogMode::Linear, 20, 0.5f},
        {FogMode::Linear, 40, 1},
        {FogMode::Exponential, 10, 1 - std::exp(-1.0f)},
        {FogMode::Exponential, 0, 0},
        {FogMode::ExponentialSquared, 10, 1 - std::exp(-1.0f)},
        {FogMode::ExponentialSquared, 5, 1 - std::exp(-0.25f)},
    };
    for (const Case& c : cases) {
        s.fogMode = c.mode;
        EXPECT_NEAR(s.FogFactor(c.distance), c.factor, 1e-5f) << static_cast<int>(c.mode) << " at " << c.distance;
    }
    // The mode is still ExponentialSquared, which would give nearly 1 at this distance, so the
    // zero comes from the switch alone.
    s.fog = false;
    EXPECT_EQ(s.FogFactor(1000), 0.0f);
    s.fog = true;
    s.fogMode = FogMode::Linear;
    // Equal start and end would make the linear formula divide by zero, so this span needs an
    // answer of its own on either side of 30.
    s.fogStartDistance = s.fogEndDistance = 30;
    EXPECT_EQ(s.FogFactor(29), 0.0f) << "an empty linear span is a wall at the end distance";
    EXPECT_EQ(s.FogFactor(30), 1.0f);
}

TEST(RenderSettings, ANewRenderSystemStartsFromTheDefaults) {
    // The shared settings are changed before the engine exists; adding the system has to reset
    // them, or one run's fog would carry into the next.
    RenderSettings::Current().fog = true;
    RenderSettings::Current().fogColor = {1, 0, 0, 1};
    engine::Engine engine;
    engine.AddSystem(std::make_unique<RenderSystem>());
    EXPECT_FALSE(RenderSettings::Current().fog);
    EXPECT_EQ(RenderSettings::Current().fogColor, RenderSettings{}.fogColor);
}

// Content names every render type "Engine.<Type>" and fills the fields a scene gives.
TEST(RenderTypes, ASceneOfRenderComponentsLoadsFromContent) {
    engine::log::SetPrinting(false);
    engine::content::Registry registry;
    RegisterRenderTypes(registry);
    // The process id keeps test processes that run at the same time out of each other's folder.
    const auto root = std::filesystem::temp_directory_path() / ("ph_render_content_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root);
    {
        // The inner block ends before the folder is removed, so resources, source and engine are
        // gone by then. The engine is declared last and destroyed first, while the source it
        // points to is still alive.
        engine::content::Resources resources(root, registry);
        engine::content::ContentSource source(root, registry, resources,
                                              engine::content::ContentSource::BuildList::Optional);
        source.AddSceneText("Look", R"({"objects": [
          {"name": "Camera", "tag": "MainCamera", "position": [0, 1, -8], "components": [
            {"type": "Engine.Camera", "fields": {"fieldOfView": 50, "clearMode": "SolidColor", "backgroundColor": "#102030"}}]},
          {"name": "Sun", "rotation": [50, -30, 0], "components": [{"type": "Engine.DirectionalLight", "fields": {"intensity": 1.2}}]},
          {"name": "Env", "components": [{"type": "Engine.SceneEnvironment", "fields": {"settings":
            {"fog": true, "fogMode": "Linear", "fogEndDistance": 80, "sky": {"topColor": [0, 0, 1]}}}}]},
          {"name": "Box", "components": [{"type": "Engine.MeshRenderer", "fields":
            {"primitive": "Sphere", "color": [1, 0, 0], "emission": true, "emissionColor": [0.2, 0, 0], "shadowCastingMode": "Off"}}]},
          {"name": "Pillow", "components": [{"type": "Engine.SkinnedMeshRenderer", "fields":
            {"builtInMesh": "Pillow", "pillow": {"size": [3, 0.6, 1.5]}, "blendShapeWeights": [40]}}]},
          {"name": "Sparks", "components": [{"type": "Engine.ParticleSystem", "fields":
            {"preset": "Confetti", "bursts": [{"time": 0, "count": 3}]}}]}
        ]})");
        engine::Engine engine;
        engine.AddSystem(std::make_unique<engine::input::InputSystem>());
        engine.AddSystem(std::make_unique<RenderSystem>());
        engine.SetSceneSource(&source);
        auto load = engine.RequestLoadScene("Look");
        engine.Frame(1.0f / 60.0f);
        ASSERT_TRUE(load->Succeeded());

        Camera* camera = Camera::Main();
        ASSERT_NE(camera, nullptr);
        EXPECT_EQ(camera->fieldOfView, 50);
        EXPECT_EQ(camera->clearMode, CameraClearMode::SolidColor);
        // The last pair of #102030 is blue: 0x30 is 48, and 48 / 255 is about 0.188.
        EXPECT_NEAR(camera->backgroundColor.z, 0x30 / 255.0f, 1e-4f);
        EXPECT_TRUE(RenderSettings::Current().fog);
        EXPECT_EQ(RenderSettings::Current().fogMode, FogMode::Linear);
        // The JSON gives three numbers, so alpha is filled in as 1; the box color below follows
        // the same rule.
        EXPECT_EQ(RenderSettings::Current().sky.topColor, Vec4(0, 0, 1, 1));

        auto* box = engine.FindComponent<MeshRenderer>();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->primitive, PrimitiveType::Sphere);
        EXPECT_EQ(box->GetMaterial().Color(), Vec4(1, 0, 0, 1));
        EXPECT_TRUE(box->GetMaterial().IsKeywordEnabled(kEmissionKeyword));
        EXPECT_EQ(box->shadowCastingMode, ShadowCastingMode::Off);

        auto* pillow = engine.FindComponent<SkinnedMeshRenderer>();
        ASSERT_NE(pillow, nullptr);
        EXPECT_EQ(pillow->GetBlendShapeWeight(0), 40);
        // The pillow is 3 wide and centered on its origin, so its bounds end at 1.5.
        EXPECT_NEAR(pillow->GetMesh()->BoundsMax().x, 1.5f, 1e-5f);

        auto* sparks = engine.FindComponent<ParticleSystem>();
        ASSERT_NE(sparks, nullptr);
        EXPECT_EQ(sparks->ParticleCount(), 120u) << "the preset replaces the bursts the content gave";
    }
    std::filesystem::remove_all(root);
    engine::log::SetPrinting(true);
}

}  // namespace
