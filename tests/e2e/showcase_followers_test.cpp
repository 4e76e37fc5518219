// The showcase's followers section, content/prefabs/Showcase/Followers.json, instantiated away from
// the origin with the real registry and played headless: what its labels promise happens.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include <glm/geometric.hpp>

#include "engine/content/content_source.h"
#include "engine/content/registry.h"
#include "engine/content/resources.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_system.h"
#include "game/behaviours/followers.h"
#include "game/registration.h"

namespace {

using engine::Object;
using engine::Vec3;

// Walks a slash-separated path down from root, one child name at a time, and throws when a segment
// has no match, so callers get a live reference without a null check. For "Carousel/Target" the
// first pass looks for Carousel among root's children, the second for Target among Carousel's. An
// empty path returns root itself.
Object& Find(Object& root, const char* path) {
    Object* at = &root;
    for (const char* name = path; *name;) {
        const char* end = name;
        while (*end && *end != '/') ++end;
        Object* next = nullptr;
        // The scan goes on after a match, so among siblings of the same name the last one wins.
        for (size_t i = 0; i < at->ChildCount(); ++i)
            if (at->Child(i).Name() == std::string(name, end)) next = &at->Child(i);
        if (!next) throw std::runtime_error(std::string("no ") + path);
        at = next;
        name = *end ? end + 1 : end;
    }
    return *at;
}

// Member order matters. The capture comes first so that it is listening while the content members
// are built, and the engine comes last so that it is destroyed before the source, resources and
// registry it plays from.
struct ShowcaseFollowers : ::testing::Test {
    static std::filesystem::path Content() { return std::filesystem::path(PH_SOURCE_DIR) / "content"; }
    static std::unique_ptr<engine::content::Registry> Registered() {
        auto registry = std::make_unique<engine::content::Registry>();
        game::RegisterGameTypes(*registry);
        return registry;
    }

    engine::log::Capture capture;
    std::unique_ptr<engine::content::Registry> registry = Registered();
    engine::content::Resources resources{Content(), *registry};
    engine::content::ContentSource source{Content(), *registry, resources};
    engine::Engine engine;

    ShowcaseFollowers() {
        engine.AddSystem(std::make_unique<engine::render::RenderSystem>());
        engine.SetSceneSource(&source);
    }
    // The render settings are global, and the first test's content turns fog on, so they are reset
    // here to keep that from reaching the next test.
    ~ShowcaseFollowers() override { engine::render::RenderSettings::Reset(); }
};

TEST_F(ShowcaseFollowers, TheFollowerTrailsThePursuerChasesTheTagFacesTheCameraAndTheFogIsOn) {
    engine.CreateScene("Showcase");
    Object& camera = engine.CreateObject("Camera");
    camera.SetPosition({10, 2, -8});
    camera.AddComponent<engine::render::Camera>();

    Object& root = source.Instantiate("Showcase/Followers");
    root.SetPosition({10, 0, 0});
    Object& target = Find(root, "Carousel/Target");
    Object& follower = Find(root, "Follower");
    Object& pursuer = Find(root, "Pursuer");
    Object& tag = Find(root, "NameTag");
    // Read after the section has been moved and before any frame runs, so this is the spacing as
    // authored.
    const Vec3 offset = target.Position() - follower.Position();
    const float startGap = glm::distance(pursuer.Position(), target.Position());

    float closestGap = startGap;
    // 600 frames make ten seconds. The pursuer's gap is tracked from the first frame, while the
    // other checks wait out one second of settling.
    for (int frame = 0; frame < 600; ++frame) {
        engine.Frame(1.0f / 60.0f);
        closestGap = std::min(closestGap, glm::distance(pursuer.Position(), target.Position()));
        if (frame < 60) continue;
        // Smoothed, the follower stays near its offset from the moving target.
        EXPECT_LT(glm::distance(target.Position() - follower.Position(), offset), 0.5f) << "frame " << frame;
        const Vec3 toCamera = glm::normalize(camera.Position() - tag.Position());
        // A dot product above 0.999 allows about 2.5 degrees between the two directions.
        EXPECT_GT(glm::dot(tag.Forward(), toCamera), 0.999f) << "frame " << frame;
    }
    // The smallest gap is judged, not the last, because the target keeps moving and may draw away
    // again.
    EXPECT_LT(closestGap, 0.45f) << "the pursuer catches up from " << startGap << " m";
    EXPECT_NEAR(pursuer.Position().y, target.Position().y, 1e-4f) << "on the target's ground plane";
    EXPECT_TRUE(engine::render::RenderSettings::Current().fog);
    // Any captured log line fails the test, not just errors.
    EXPECT_TRUE(capture.Lines().empty()) << ::testing::PrintToString(capture.Texts());
}

TEST_F(ShowcaseFollowers, AFollowerWiredInContentAsksItsGetterForTheTaggedObject) {
    source.AddSceneText("Chase", R"({"objects": [
      {"name": "Prey", "tag": "Prey", "position": [3, 0, 0]},
      {"name": "Getter", "components": [{"type": "Core.TargetGetterByTag", "fields": {"targetTag": "Prey"}}]},
      {"name": "Follower", "components": [{"type": "Core.FollowerWithTarget", "fields": {
        "targetGetter": "Getter", "rotationType": "Dont", "speedCalculator": {"speedCalculatorType": "Direct"}}}]}
    ]})");
    engine.RequestLoadScene("Chase");
    // The load is only requested above; this frame carries it out.
    engine.Frame(1.0f / 60.0f);
    engine::Scene* scene = engine.GetSceneByName("Chase");
    ASSERT_NE(scene, nullptr) << ::testing::PrintToString(capture.Texts());
    Object* prey = scene->FindRoot("Prey");
    auto* follower = scene->FindRoot("Follower")->GetComponent<Core::FollowerWithTarget>();
    ASSERT_NE(follower, nullptr);
    EXPECT_EQ(follower->Target(), prey);
    prey->SetPosition({4, 0, 0});
    engine.Frames(2, 1.0f / 60.0f);
    // The prey moved from x = 3 to x = 4, so a follower that started at 0 and keeps its offset of
    // 3 ends at 1.
    EXPECT_NEAR(follower->Owner().Position().x, 1.0f, 1e-5f);
}

}  // namespace
