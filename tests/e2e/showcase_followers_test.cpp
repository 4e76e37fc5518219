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
#include "engine/render/camera.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_system.h"
#include "game/behaviours/followers.h"
#include "game/registration.h"

namespace {

using engine::Object;
using engine::Vec3;

Object& Find(Object& root, const char* path) {
    Object* at = &root;
    for (const char* name = path; *name;) {
        const char* end = name;
        while (*end && *end != '/') ++end;
        Object* next = nullptr;
        for (size_t i = 0; i < at->ChildCount(); ++i)
            if (at->Child(i).Name() == std::string(name, end)) next = &at->Child(i);
        if (!next) throw std::runtime_error(std::string("no ") + path);
        at = next;
        name = *end ? end + 1 : end;
    }
    return *at;
}

TEST(ShowcaseFollowers, TheFollowerTrailsThePursuerChasesTheTagFacesTheCameraAndTheFogIsOn) {
    engine::log::Capture capture;
    const std::filesystem::path content = std::filesystem::path(PH_SOURCE_DIR) / "content";
    engine::content::Registry registry;
    game::RegisterGameTypes(registry);
    engine::content::Resources resources(content, registry);
    engine::content::ContentSource source(content, registry, resources);
    engine::Engine engine;
    engine.AddSystem(std::make_unique<engine::render::RenderSystem>());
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
    const Vec3 offset = target.Position() - follower.Position();
    const float startGap = glm::distance(pursuer.Position(), target.Position());

    float closestGap = startGap;
    for (int frame = 0; frame < 600; ++frame) {
        engine.Frame(1.0f / 60.0f);
        closestGap = std::min(closestGap, glm::distance(pursuer.Position(), target.Position()));
        if (frame < 60) continue;
        // Smoothed, the follower stays near its offset from the moving target.
        EXPECT_LT(glm::distance(target.Position() - follower.Position(), offset), 0.5f) << "frame " << frame;
        const Vec3 toCamera = glm::normalize(camera.Position() - tag.Position());
        EXPECT_GT(glm::dot(tag.Forward(), toCamera), 0.999f) << "frame " << frame;
    }
    EXPECT_LT(closestGap, 0.45f) << "the pursuer catches up from " << startGap << " m";
    EXPECT_NEAR(pursuer.Position().y, target.Position().y, 1e-4f) << "on the target's ground plane";
    EXPECT_TRUE(engine::render::RenderSettings::Current().fog);
    EXPECT_TRUE(capture.Lines().empty()) << ::testing::PrintToString(capture.Texts());
    engine::render::RenderSettings::Reset();
}

}  // namespace
