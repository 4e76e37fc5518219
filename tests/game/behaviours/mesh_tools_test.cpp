// The mesh and texture tools headless: frozen meshes, material slots, snapshots by id (the null
// renderer clears a snapshot to the camera's background colour), shadow casting by name and the
// painting kit. What the GL renderer puts in a snapshot is in tests/engine/render.

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/render/camera.h"
#include "engine/render/draw2d.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/render_system.h"
#include "engine/render/render_texture.h"
#include "engine/render/renderer.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite.h"
#include "game/behaviours/mesh_tools.h"
#include "game/behaviours/painting.h"
#include "game/utility/mesh_texture_utility.h"

namespace {

using engine::Object;
using engine::Vec3;
using namespace engine::render;
constexpr float kFrame = 1.0f / 60.0f;

// Headless engine with a render system and one scene. The capture is declared before the engine,
// so it is destroyed after it and is still there for messages logged while the engine shuts down.
// Printing is a global switch, so the destructor turns it back on for other tests.
struct MeshToolsTest : ::testing::Test {
    engine::log::Capture capture;
    engine::Engine engine;
    MeshToolsTest() {
        engine::log::SetPrinting(false);
        engine.AddSystem(std::make_unique<RenderSystem>());
        engine.CreateScene("Level");
    }
    ~MeshToolsTest() override { engine::log::SetPrinting(true); }
    void Frame(int count = 1) { engine.Frames(count, kFrame); }

    // Adds a child with the built-in pillow mesh and sets its blend shape 0 to the given press.
    // Different presses give different poses, and the returned renderer belongs to the new child.
    SkinnedMeshRenderer& AddPillow(Object& parent, const std::string& name, float press) {
        Object& o = parent.CreateChild(name);
        auto& skinned = o.AddComponent<SkinnedMeshRenderer>();
        skinned.builtInMesh = BuiltInSkinnedMesh::Pillow;
        skinned.SetBlendShapeWeight(0, press);
        return skinned;
    }
};

// Converts without a template, so the copy is a new sibling that takes its name and tag from the
// source. The parent's turn and the source's own offset, tilt and uneven scale are all set, so
// losing one of them in the conversion would move vertices in the world.
TEST_F(MeshToolsTest, FrozenMeshMatchesThePoseInTheWorldAndTheSkinnedObjectIsHidden) {
    Object& parent = engine.CreateObject("Stand");
    parent.SetPosition({1, 2, 3});
    parent.SetEulerAngles({0, 30, 0});
    SkinnedMeshRenderer& skinned = AddPillow(parent, "Cushion", 70.0f);
    Object& source = skinned.Owner();
    source.SetLocalPosition({0.5f, 0.25f, 0});
    source.SetLocalEulerAngles({0, 0, 15});
    source.SetLocalScale({1, 0.6f, 1});
    source.SetTag("Ground");
    skinned.GetMaterial().SetColor({1, 0, 0, 1});

    MeshData pose;
    // The expected pose is baked before the conversion and compared with the rest mesh, since an
    // unpressed pillow would also pass if the conversion copied the rest shape.
    skinned.BakeMesh(pose);
    const MeshData rest = skinned.GetMesh()->Data();
    ASSERT_NE(pose.positions, rest.positions) << "the press must change the pose for this test to mean anything";

    MeshRenderer& frozen = Core::MeshConverter::ConvertToNormalMesh(skinned, nullptr, /*useSharedMaterial=*/false);
    Object& copy = frozen.Owner();
    EXPECT_EQ(copy.Parent(), &parent);
    EXPECT_EQ(copy.Name(), "Cushion");
    EXPECT_EQ(copy.Tag(), "Ground");
    EXPECT_FALSE(source.ActiveSelf());
    EXPECT_TRUE(frozen.Enabled());
    // Every vertex lands where the skinned one was in the world.
    const MeshData& baked = frozen.GetMesh()->Data();
    ASSERT_EQ(baked.positions.size(), pose.positions.size());
    EXPECT_EQ(baked.indices, pose.indices);
    // The pose is already in the vertices, so no blend shapes are left to change it.
    EXPECT_TRUE(baked.blendShapes.empty());
    // Samples vertices 0, 37, 74 and so on, which covers the mesh without testing each vertex.
    for (size_t i = 0; i < pose.positions.size(); i += 37) {
        // The comparison is in world space because the copy may hold a different local transform
        // from its source, as long as the two agree once transformed.
        const Vec3 want = source.TransformPoint(pose.positions[i]);
        const Vec3 got = copy.TransformPoint(baked.positions[i]);
        EXPECT_NEAR(glm::distance(want, got), 0.0f, 1e-4f) << "vertex " << i;
    }
    // Copies of the materials: equal now, independent afterwards.
    ASSERT_EQ(frozen.MaterialCount(), 1u);
    // The pointers differ while the contents are equal, which is what passing false for
    // useSharedMaterial asks for.
    EXPECT_NE(frozen.SharedMaterial(0), skinned.SharedMaterial(0));
    EXPECT_EQ(*frozen.SharedMaterial(0), *skinned.SharedMaterial(0));
    // Later poses of the skinned mesh leave the frozen one alone.
    skinned.SetBlendShapeWeight(0, 0.0f);
    EXPECT_EQ(frozen.GetMesh()->Data().positions, baked.positions);
}

// With a template, the name, scale and shadow mode come from the template, while the tag, enabled
// state and materials come from the skinned renderer. The values set below differ between the two
// sides, so the checks can tell which one was used.
TEST_F(MeshToolsTest, FrozenMeshFromATemplateTakesTheTemplatesRendererAndTheSharedMaterials) {
    Object& parent = engine.CreateObject("Stand");
    SkinnedMeshRenderer& skinned = AddPillow(parent, "Cushion", 30.0f);
    skinned.Owner().SetTag("Player");
    skinned.SetEnabled(false);
    Object& templateObject = engine.CreateObject("FrozenTemplate");
    templateObject.SetLocalScale({2, 2, 2});
    templateObject.AddComponent<MeshRenderer>().shadowCastingMode = ShadowCastingMode::Off;

    MeshRenderer& frozen = Core::MeshConverter::ConvertToNormalMesh(skinned, &templateObject, true);
    EXPECT_EQ(frozen.Owner().Name(), "FrozenTemplate");
    EXPECT_EQ(frozen.Owner().Tag(), "Player");
    EXPECT_EQ(frozen.Owner().LocalScale(), Vec3(2, 2, 2));
    EXPECT_EQ(frozen.shadowCastingMode, ShadowCastingMode::Off);
    EXPECT_FALSE(frozen.Enabled()) << "enabled exactly when the skinned renderer is";
    // The same pointer this time: with useSharedMaterial true, a later change to the material
    // shows on both renderers.
    EXPECT_EQ(frozen.SharedMaterial(0), skinned.SharedMaterial(0));
    // The template is copied, not consumed, and unlike the skinned source it is not hidden.
    EXPECT_TRUE(templateObject.ActiveSelf());
}

TEST_F(MeshToolsTest, MaterialSlotChangesTouchOnlyASlotInsideTheList) {
    Object& o = engine.CreateObject("Box");
    auto& renderer = o.AddComponent<MeshRenderer>();
    auto first = std::make_shared<Material>(engine::Vec4(1, 0, 0, 1));
    auto second = std::make_shared<Material>(engine::Vec4(0, 1, 0, 1));
    auto blue = std::make_shared<Material>(engine::Vec4(0, 0, 1, 1));
    // The list has slots 0 and 1, so these are one below the range, one just past its end and one
    // well past it.
    for (int index : {-1, 2, 5}) {
        renderer.SetSharedMaterials({first, second});
        Core::MaterialChangeUtility::ChangeSharedMaterial(renderer, index, blue);
        Core::MaterialChangeUtility::ChangeInstanceMaterial(renderer, index, *blue);
        // The vectors hold shared pointers, so this compares identity. It would also fail if
        // ChangeInstanceMaterial made its own copies of the slots before it rejected the index.
        EXPECT_EQ(renderer.SharedMaterials(), (std::vector<std::shared_ptr<Material>>{first, second}))
            << "index " << index;
    }
    Core::MaterialChangeUtility::ChangeSharedMaterial(renderer, 1, blue);
    EXPECT_EQ(renderer.SharedMaterial(0), first);
    EXPECT_EQ(renderer.SharedMaterial(1), blue);

    // Puts the original pair back, since the shared change above left blue in slot 1.
    renderer.SetSharedMaterials({first, second});
    // The slot gets a copy of blue: a different pointer with equal contents. Going through
    // instance materials also gives the renderer its own copy of slot 1, although only slot 0 was
    // asked for.
    Core::MaterialChangeUtility::ChangeInstanceMaterial(renderer, 0, *blue);
    EXPECT_NE(renderer.SharedMaterial(0), blue);
    EXPECT_EQ(*renderer.SharedMaterial(0), *blue);
    EXPECT_NE(renderer.SharedMaterial(1), second) << "the other slot is the renderer's own copy too";
    EXPECT_EQ(first->Color(), engine::Vec4(1, 0, 0, 1)) << "the shared material is left alone";
}

TEST_F(MeshToolsTest, ToTexture2DCopiesTheRenderTextureOpaqueAndKeepsTheActiveTarget) {
    RenderTexture source(3, 2), other(1, 1);
    auto& pixels = source.Texture()->Pixels();
    // A 3 x 2 texture has 24 bytes, so the values run from 0 to 230 without wrapping. Alpha bytes
    // get values such as 30 at index 3, so a plain copy would be told apart from the opaque 255
    // expected below.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 10);
    // Another target is active during the copy, which shows that the pixels come from the argument
    // and that the active target is put back afterwards.
    RenderTexture::SetActive(&other);
    const std::shared_ptr<CpuTexture> copy = Core::TextureUtility::ToTexture2D(source);
    EXPECT_EQ(RenderTexture::Active(), &other);
    // The active target is static state and other is a local, so it is cleared before other goes
    // out of scope.
    RenderTexture::SetActive(nullptr);
    ASSERT_EQ(copy->Width(), 3);
    ASSERT_EQ(copy->Height(), 2);
    for (size_t i = 0; i < pixels.size(); ++i)
        EXPECT_EQ(copy->Pixels()[i], i % 4 == 3 ? 255 : pixels[i]) << "byte " << i;

    const auto sprite = Core::TextureUtility::ToSprite(source);
    // The sprite covers the whole texture, from UV 0 to 1, with its pivot in the middle.
    EXPECT_EQ(sprite->Pivot(), engine::Vec2(0.5f));
    EXPECT_EQ(sprite->UvMin(), engine::Vec2(0.0f));
    EXPECT_EQ(sprite->UvMax(), engine::Vec2(1.0f));
    EXPECT_EQ(sprite->Texture()->Width(), 3);
}

// Adds an 8 x 6 camera that clears to red and a saver that uses it. Under the null renderer a
// snapshot is one flat colour, so the background colour in force at a save identifies that
// picture.
struct SaverTest : MeshToolsTest {
    SaverTest() {
        Object& eye = engine.CreateObject("SnapshotCamera");
        camera = &eye.AddComponent<Camera>();
        camera->targetTextureWidth = 8;
        camera->targetTextureHeight = 6;
        camera->clearMode = CameraClearMode::SolidColor;
        camera->backgroundColor = {1, 0, 0, 1};
        Object& holder = engine.CreateObject("Saver");
        // Held inactive until cam is set, because activation is what starts the saver's set-up.
        holder.SetActive(false);
        saver = &holder.AddComponent<Core::RenderTextureSaver>();
        saver->cam = camera;
        holder.SetActive(true);
    }
    // Four bytes per pixel, row by row: (7, 5) in an 8 x 6 picture starts at (5 * 8 + 7) * 4 =
    // 188, the last pixel of its 192 bytes. Coordinates must be inside the picture.
    static Color32 PixelOf(const engine::ui::Sprite& sprite, int x, int y) {
        const auto& p = sprite.Texture()->Pixels();
        const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(sprite.Texture()->Width()) + x) * 4;
        return {p[i], p[i + 1], p[i + 2], p[i + 3]};
    }
    // Both point at components owned by objects in the engine, so they are valid only while those
    // objects live.
    Camera* camera = nullptr;
    Core::RenderTextureSaver* saver = nullptr;
};

// No frame is run here: the target is already in place once the holder becomes active in the
// fixture's constructor.
TEST_F(SaverTest, SetUpGivesTheCameraAFreshTargetOfItsSizeAndDisablesIt) {
    ASSERT_TRUE(camera->targetTexture);
    EXPECT_EQ(camera->targetTexture->Width(), 8);
    EXPECT_EQ(camera->targetTexture->Height(), 6);
    EXPECT_EQ(camera->targetTexture->DepthBits(), 32);
    EXPECT_TRUE(camera->targetTexture->SRgb());
    EXPECT_FALSE(camera->Enabled());
}

TEST_F(SaverTest, SaveKeepsPicturesByIdReplacingTheOldOneAndNeverSavedIdsReadAsNone) {
    EXPECT_EQ(saver->GetImage("first"), nullptr);
    saver->Save("first");
    const auto red = saver->GetImage("first");
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->Texture()->Width(), 8);
    EXPECT_EQ(PixelOf(*red, 7, 5), (Color32{255, 0, 0, 255}));
    EXPECT_FALSE(camera->Enabled());
    // Save must not leave its own target active, or later drawing would go into the snapshot.
    EXPECT_EQ(RenderTexture::Active(), nullptr);

    // Blue marks the pictures saved from here on, so they can be told from the red one.
    camera->backgroundColor = {0, 0, 1, 1};
    saver->Save("second");
    saver->Save("first");
    const auto replaced = saver->GetImage("first");
    // Saving again under an id stores a new sprite instead of repainting the old one, so whoever
    // still holds the old pointer keeps the red picture.
    EXPECT_NE(replaced, red);
    EXPECT_EQ(PixelOf(*replaced, 0, 0), (Color32{0, 0, 255, 255}));
    EXPECT_EQ(PixelOf(*red, 0, 0), (Color32{255, 0, 0, 255})) << "a picture handed out stays as it was";
    EXPECT_NE(saver->GetImage("second"), nullptr);
    // Ids are matched with case, so "First" was never saved.
    EXPECT_EQ(saver->GetImage("First"), nullptr);
}

TEST_F(SaverTest, SnapshotImageShowsTheSavedPictureInAnImage) {
    Object& ui = engine.CreateObject("Picture");
    auto& image = ui.AddComponent<engine::ui::Image>();
    auto& shower = ui.AddComponent<Core::SnapshotImage>();
    shower.saver = saver;
    shower.imageID = "shown";
    shower.image = &image;
    shower.executeTime = Core::ExecuteTimeType::Start;
    // Nothing here calls Save: the shower does it when it executes at Start, inside this frame,
    // and then sets the image's sprite.
    Frame();
    ASSERT_NE(saver->GetImage("shown"), nullptr);
    EXPECT_EQ(image.GetSprite(), saver->GetImage("shown"));
    EXPECT_EQ(image.Texture(), saver->GetImage("shown")->Texture());
}

// This camera is given no target size, so it has no target texture. The saver reports that on
// activation and leaves the camera enabled, and a later Save does nothing, so GetImage returns
// null.
TEST_F(MeshToolsTest, SaverWithoutACameraTargetReportsItAndKeepsNothing) {
    Object& eye = engine.CreateObject("PlainCamera");
    auto& camera = eye.AddComponent<Camera>();
    Object& holder = engine.CreateObject("Saver");
    holder.SetActive(false);
    auto& saver = holder.AddComponent<Core::RenderTextureSaver>();
    saver.cam = &camera;
    holder.SetActive(true);
    EXPECT_TRUE(capture.Contains("RenderTextureSaver on 'Saver': field 'cam' has no target texture"));
    saver.Save("x");
    EXPECT_EQ(saver.GetImage("x"), nullptr);
    EXPECT_TRUE(camera.Enabled());
}

TEST_F(MeshToolsTest, ShadowCastingByNamePartIsCaseSensitiveAndSkipsInactiveAndSkinnedRenderers) {
    Object& root = engine.CreateObject("Walls");
    auto& setter = root.AddComponent<Core::ShadowCastingSetter>();
    // The root's own name, "Walls", contains the searched part as well, so its renderer is
    // expected to change along with the matching children.
    root.AddComponent<MeshRenderer>();
    struct Case {
        const char* name;
        bool active;
        bool skinned;
        ShadowCastingMode expected;
    };
    // WallLeft and OldWall match at the start and at the end of the name; wall and WALL fail on
    // case. WallHidden and WallSkin do match by name but are passed over for being inactive and
    // skinned.
    const Case cases[] = {
        {"WallLeft", true, false, ShadowCastingMode::Off},   {"OldWall", true, false, ShadowCastingMode::Off},
        {"wall", true, false, ShadowCastingMode::On},        {"WALL", true, false, ShadowCastingMode::On},
        {"WallHidden", false, false, ShadowCastingMode::On}, {"WallSkin", true, true, ShadowCastingMode::On}};
    // Filled in the order of the cases, so the same index serves both lists in the final loop.
    std::vector<Renderer*> renderers;
    for (const Case& c : cases) {
        Object& child = root.CreateChild(c.name);
        renderers.push_back(c.skinned ? static_cast<Renderer*>(&child.AddComponent<SkinnedMeshRenderer>())
                                      : &child.AddComponent<MeshRenderer>());
        child.SetActive(c.active);
    }
    setter.SetRecieveShadow("Wall", ShadowCastingMode::Off);
    EXPECT_EQ(root.GetComponent<MeshRenderer>()->shadowCastingMode, ShadowCastingMode::Off) << "the object's own";
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(renderers[i]->shadowCastingMode, cases[i].expected) << cases[i].name;
}

TEST_F(MeshToolsTest, ConvertToMeshRendererFreezesTheActiveChildrenAtItsExecuteTime) {
    Object& root = engine.CreateObject("Pillows");
    // Inactive until the pillows exist and executeTime is set, so the converter starts with
    // everything in place.
    root.SetActive(false);
    auto& converter = root.AddComponent<Core::ConvertToMeshRenderer>();
    converter.executeTime = Core::ExecuteTimeType::Start;
    AddPillow(root, "A", 10.0f);
    AddPillow(root, "B", 90.0f);
    SkinnedMeshRenderer& hidden = AddPillow(root, "Hidden", 50.0f);
    hidden.Owner().SetActive(false);
    root.SetActive(true);
    Frame();
    // The list was never filled by hand: the converter collected it from its active children,
    // which leaves Hidden out.
    EXPECT_EQ(converter.skinnedMeshRenderers.size(), 2u);
    std::vector<MeshRenderer*> frozen;
    root.GetComponentsInChildren(frozen);
    ASSERT_EQ(frozen.size(), 2u);
    EXPECT_EQ(frozen[0]->Owner().Name(), "A");
    EXPECT_EQ(frozen[1]->Owner().Name(), "B");
    EXPECT_FALSE(root.Child(0).ActiveSelf());
    EXPECT_FALSE(root.Child(1).ActiveSelf());

    converter.useTemplate = true;
    // Lists Hidden by hand, so there is something to convert and only the missing template can
    // stop it.
    converter.skinnedMeshRenderers = {&hidden};
    converter.ConvertChildren();
    EXPECT_TRUE(capture.Contains("ConvertToMeshRenderer on 'Pillows': field 'templateObject' is not set"));
    // Three pillows plus the two frozen copies from the first conversion; a third copy would make
    // six.
    EXPECT_EQ(root.ChildCount(), 5u) << "nothing converted without the template";
}

TEST_F(MeshToolsTest, PaintableTextureCopiesTheSlotsTextureAndPaintsOnlyItsOwnMaterial) {
    auto source = std::make_shared<CpuTexture>(4, 2);
    // The 32 bytes get the values 0 to 31, so a misplaced pixel shows up as a wrong value.
    for (size_t i = 0; i < source->Pixels().size(); ++i) source->Pixels()[i] = static_cast<uint8_t>(i);
    auto shared = std::make_shared<Material>();
    shared->SetTexture("_MainTex", source);
    Object& painted = engine.CreateObject("Painted");
    auto& renderer = painted.AddComponent<MeshRenderer>();
    renderer.SetSharedMaterial(shared);
    Object& other = engine.CreateObject("Other");
    // A second renderer on the same material would show the paint if SetUp changed the shared
    // material instead of a copy.
    other.AddComponent<MeshRenderer>().SetSharedMaterial(shared);

    // SetUp adds both components: MaterialCloner gives the renderer its own material, and
    // PaintableTexture puts a copy of the slot's texture in it. Painting therefore reaches neither
    // the shared material nor the source texture.
    Core::PaintableSetUpHelper::SetUp(painted, {0, "_MainTex"});
    auto* paintable = painted.GetComponent<Core::PaintableTexture>();
    ASSERT_NE(paintable, nullptr);
    ASSERT_NE(painted.GetComponent<Core::MaterialCloner>(), nullptr);
    ASSERT_EQ(paintable->PaintTexture()->Width(), 4);
    EXPECT_EQ(paintable->PaintTexture()->Pixels(), source->Pixels());
    EXPECT_EQ(renderer.SharedMaterial(0)->GetTexture("_MainTex"), paintable->PaintTexture());
    EXPECT_EQ(shared->GetTexture("_MainTex"), source) << "the other renderer's material is not painted";

    paintable->SetPixel(3, 1, {9, 8, 7, 6});
    // On a texture 4 wide, x = 4 is one past the row's end and x = -1 one before its start. Such
    // writes are dropped, and reading outside returns all zeros.
    paintable->SetPixel(4, 1, {1, 1, 1, 1});
    paintable->SetPixel(-1, 0, {1, 1, 1, 1});
    EXPECT_EQ(paintable->GetPixel(3, 1), (Color32{9, 8, 7, 6}));
    EXPECT_EQ(paintable->GetPixel(4, 1), (Color32{0, 0, 0, 0}));
    EXPECT_EQ(source->Pixels()[(1 * 4 + 3) * 4], 28) << "the source keeps its pixels";

    auto small = std::make_shared<CpuTexture>(2, 2);
    std::fill(small->Pixels().begin(), small->Pixels().end(), uint8_t{200});
    auto next = std::make_shared<Material>();
    next->SetTexture("_Detail", small);
    // The next target is slot 1, so the renderer needs a second slot first.
    renderer.SetSharedMaterials({shared, shared});
    // Moves the painting to another slot and property. The cloner's index follows, and the paint
    // texture is made anew from the 2 x 2 _Detail texture, so the earlier paint does not carry
    // over. The material passed in is cloned too and keeps its own texture.
    Core::PaintableSetUpHelper::ChangeMaterial(*paintable, 1, next, {1, "_Detail"});
    EXPECT_EQ(painted.GetComponent<Core::MaterialCloner>()->index, 1);
    EXPECT_EQ(paintable->PaintTexture()->Width(), 2);
    EXPECT_EQ(paintable->GetPixel(1, 1), (Color32{200, 200, 200, 200}));
    EXPECT_EQ(renderer.SharedMaterial(1)->GetTexture("_Detail"), paintable->PaintTexture());
    EXPECT_EQ(next->GetTexture("_Detail"), small);
}

}  // namespace
