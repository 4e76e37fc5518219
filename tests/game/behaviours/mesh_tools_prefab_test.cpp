// The mesh tools' showcase prefab, built from content/ and run headless.

#include <gtest/gtest.h>

#include "engine/content/content_source.h"
#include "engine/content/registry.h"
#include "engine/content/resources.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/render/render_system.h"
#include "engine/render/renderer.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite.h"
#include "game/behaviours/mesh_tools.h"
#include "game/registration.h"

namespace {

using engine::Object;

// Looks at direct children only and returns the first whose name matches exactly, or null when
// there is none.
Object* ChildNamed(Object& parent, const std::string& name) {
    for (size_t i = 0; i < parent.ChildCount(); ++i)
        if (parent.Child(i).Name() == name) return &parent.Child(i);
    return nullptr;
}

TEST(MeshToolsPrefab, FreezesItsPillowBesideTheLiveOneAndShowsASnapshot) {
    engine::log::Capture capture;
    // Messages are still captured while printing is off. Printing comes back on before the first
    // assertion, so a failed ASSERT cannot leave it off for later tests.
    engine::log::SetPrinting(false);
    engine::Engine engine;
    engine.AddSystem(std::make_unique<engine::render::RenderSystem>());
    engine::content::Registry registry;
    // The prefab carries game components such as RenderTextureSaver, so their types are registered
    // before it is instantiated.
    game::RegisterGameTypes(registry);
    engine::content::Resources resources(PH_SOURCE_DIR "/content", registry);
    engine::content::ContentSource source(PH_SOURCE_DIR "/content", registry, resources,
                                          engine::content::ContentSource::BuildList::Ignored);
    engine.CreateScene("Showcase");
    Object& root = source.Instantiate("Showcase/MeshTools");
    // Freezing and saving are done by components as the scene runs, so the results exist only
    // after some frames.
    engine.Frames(2);
    engine::log::SetPrinting(true);

    EXPECT_EQ(capture.Count(engine::log::Level::Error), 0) << ::testing::PrintToString(capture.Texts());
    Object* live = ChildNamed(root, "LivePillow");
    Object* frozenGroup = ChildNamed(root, "Frozen");
    ASSERT_TRUE(live && frozenGroup);
    EXPECT_TRUE(live->ActiveSelf());
    ASSERT_EQ(frozenGroup->ChildCount(), 2u) << "the skinned source and its frozen copy";
    // The conversion hides the skinned source and adds the copy after it, which is why child 0 is
    // inactive and child 1 has the plain renderer.
    EXPECT_FALSE(frozenGroup->Child(0).ActiveSelf());
    auto* frozen = frozenGroup->Child(1).GetComponent<engine::render::MeshRenderer>();
    ASSERT_NE(frozen, nullptr);
    // Baking a pose moves vertices but neither adds nor drops them, so the frozen mesh must match
    // the live pillow's count.
    EXPECT_EQ(frozen->GetMesh()->VertexCount(),
              live->GetComponent<engine::render::SkinnedMeshRenderer>()->GetMesh()->VertexCount());

    auto* saver = root.GetComponent<Core::RenderTextureSaver>();
    ASSERT_NE(saver, nullptr);
    const auto picture = saver->GetImage("pillows");
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->Texture()->Width(), 320);
    // ChildNamed searches a single level, hence one call for each step down to the picture.
    Object* shown = ChildNamed(*ChildNamed(*ChildNamed(root, "MeshToolsUI"), "Panel"), "Picture");
    ASSERT_NE(shown, nullptr);
    // Compares pointers: the image must show the very sprite the saver holds, not an equal copy.
    EXPECT_EQ(shown->GetComponent<engine::ui::Image>()->GetSprite(), picture);
}

}  // namespace
