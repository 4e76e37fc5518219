/*
 * Checks two visual components by running whole engine frames and reading back transforms and
 * material colours. The first test moves the ends of a stretched arm and checks its position,
 * direction and size. The LavaSurface tests use a backend that draws nothing but reports that it
 * draws, because the surface is animated only for frames that are drawn. The last one compares a
 * run drawn throughout with runs whose frames went unseen and expects the same final look.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/render/backend.h"
#include "engine/render/material.h"
#include "engine/render/render_system.h"
#include "engine/render/renderer.h"
#include "game/feel/hazard_look.h"

namespace {

using engine::Vec3;

// Positions, directions and scales come out of square roots and rotations, so each component may
// be off by 1e-4.
void ExpectNear(Vec3 got, Vec3 want) {
    EXPECT_NEAR(got.x, want.x, 1e-4f);
    EXPECT_NEAR(got.y, want.y, 1e-4f);
    EXPECT_NEAR(got.z, want.z, 1e-4f);
}

TEST(StretchBetween, TheArmSpansFromItsStartToItsEndUnderAScaledParent) {
    engine::Engine engine;
    engine::Object& box = engine.CreateObject("Box");
    // The uneven scale is the point of the test: the arm inherits it and has to cancel it in its
    // own local scale.
    box.SetLocalScale({2.0f, 1.0f, 1.0f});
    engine::Object& anchor = engine.CreateObject("Anchor");
    engine::Object& fist = engine.CreateObject("Fist");
    engine::Object& arm = box.CreateChild("Arm");
    auto& stretch = arm.AddComponent<Core::StretchBetween>();
    stretch.from = &anchor;
    stretch.to = &fist;
    stretch.thickness = 0.2f;
    struct Case {
        Vec3 from, to;
    };
    // The first line has length 5 and its middle at (1.5, 2, 0); under the box's x scale of 2 the
    // arm's local x scale must be 2.5. The second runs straight against the x axis, where a turn
    // from x to the line has no unique axis, and the third points straight down.
    for (const Case c : {Case{{0, 0, 0}, {3, 4, 0}}, Case{{1, 1, 0}, {-2, 1, 0}}, Case{{0, 0, 0}, {0, -2, 0}}}) {
        anchor.SetPosition(c.from);
        fist.SetPosition(c.to);
        engine.Frame(1.0f / 60.0f);
        const Vec3 span = c.to - c.from;
        ExpectNear(arm.Position(), (c.from + c.to) * 0.5f);
        // The cube's x axis lies along the line, its length the line's; across, the thickness.
        ExpectNear(arm.Rotation() * Vec3(1, 0, 0), glm::normalize(span));
        ExpectNear(arm.LocalScale() * box.LocalScale(), Vec3(glm::length(span), 0.2f, 0.2f));
    }
}

}  // namespace

namespace {

// Draws nothing, but counts as drawing, so the look must be up to date at each render step.
class SeenBackend final : public engine::render::RenderBackend {
public:
    // LavaSurface moves its look on only when the backend draws, so with false here the glow would
    // not change from frame to frame.
    bool Draws() const override { return true; }
    void DrawFrame(const engine::render::FrameView&) override {}
    engine::render::Image ReadPixels() override { return {}; }
    std::string Description() const override { return "seen"; }
};

// Every blob and the body glow with the one pulse; each keeps its own colour.
TEST(LavaSurface, EveryBlobAndTheBodyPulseTogetherAndKeepTheirColours) {
    engine::Engine engine;
    engine.AddSystem(std::make_unique<engine::render::RenderSystem>(std::make_unique<SeenBackend>()));
    engine::Object& lava = engine.CreateObject("Lava");
    auto& body = lava.CreateChild("Body").AddComponent<engine::render::MeshRenderer>();
    body.color = {0.76f, 0.19f, 0.1f, 1.0f};
    engine::Object& surface = lava.CreateChild("Surface");
    std::vector<engine::render::MeshRenderer*> blobs;
    for (int i = 0; i < 4; ++i) {
        auto& blob = surface.CreateChild("Blob" + std::to_string(i)).AddComponent<engine::render::MeshRenderer>();
        blob.color = {0.89f, 0.27f, 0.11f, 1.0f};
        blobs.push_back(&blob);
    }
    auto& look = surface.AddComponent<Core::LavaSurface>();
    // Set before the first frame, so the body glows along with the blobs from the start.
    look.body = &body;
    // Starts at a value no glow is expected to have, so the comparison in the first frame also
    // means something.
    engine::Vec4 previous{-1.0f};
    for (int frame = 0; frame < 30; ++frame) {
        engine.Frame(1.0f / 60.0f);
        const engine::Vec4 glow = body.SharedMaterial()->GetColor(engine::render::kEmissionColorProperty);
        EXPECT_NE(glow, previous) << "the glow pulses, frame " << frame;
        previous = glow;
        for (engine::render::MeshRenderer* blob : blobs) {
            // Compared exactly and not within a tolerance: the blobs must be given the very same
            // glow as the body, not one worked out separately.
            EXPECT_EQ(blob->SharedMaterial()->GetColor(engine::render::kEmissionColorProperty), glow);
            // The glow goes into the emission property, and the base colour set above must come
            // through each frame unchanged.
            EXPECT_EQ(blob->SharedMaterial()->Color(), engine::Vec4(0.89f, 0.27f, 0.11f, 1.0f));
        }
        EXPECT_EQ(body.SharedMaterial()->Color(), engine::Vec4(0.76f, 0.19f, 0.1f, 1.0f));
    }
}

}  // namespace

namespace {

// What one run looked like after its last frame: the blobs' local positions and the glow of the
// body.
struct LavaLook {
    std::vector<Vec3> blobs;
    engine::Vec4 glow{0.0f};
};

// How the first 40 frames are run: drawn by SeenBackend, with a render system left on its default
// backend, or with no render system at all.
enum class Seen { Throughout, NullBackend, NoRenderSystem };

// 40 frames as `seen` says, then one drawn frame.
LavaLook RunLava(Seen seen, Vec3& restAfterUnseen) {
    engine::Engine engine;
    if (seen != Seen::NoRenderSystem) engine.AddSystem(std::make_unique<engine::render::RenderSystem>());
    // Null when no render system was added, which the check after the 40 frames relies on.
    auto* render = engine.GetSystem<engine::render::RenderSystem>();
    if (seen == Seen::Throughout) render->SetBackend(std::make_unique<SeenBackend>());
    engine::Object& lava = engine.CreateObject("Lava");
    auto& body = lava.CreateChild("Body").AddComponent<engine::render::MeshRenderer>();
    engine::Object& surface = lava.CreateChild("Surface");
    std::vector<engine::Object*> blobs;
    for (int i = 0; i < 3; ++i) {
        engine::Object& blob = surface.CreateChild("Blob" + std::to_string(i));
        // The blobs rest at x = -2.5, -0.5 and 1.5. The first of these is the position the test
        // looks for after unseen frames.
        blob.SetLocalPosition({-2.5f + 2.0f * static_cast<float>(i), 0.5f, 0.0f});
        blob.AddComponent<engine::render::MeshRenderer>();
        blobs.push_back(&blob);
    }
    surface.AddComponent<Core::LavaSurface>().body = &body;
    for (int frame = 0; frame < 40; ++frame) engine.Frame(1.0f / 60.0f);
    // Read before the drawn frame, as that frame brings the look up to date and would hide whether
    // the blob had moved earlier.
    restAfterUnseen = blobs[0]->LocalPosition();
    if (!render) render = &engine.AddSystem(std::make_unique<engine::render::RenderSystem>());
    // Done in all three runs, so the last frame is drawn in the same way and only the 40 frames
    // before it differ.
    render->SetBackend(std::make_unique<SeenBackend>());
    engine.Frame(1.0f / 60.0f);
    LavaLook look;
    for (engine::Object* blob : blobs) look.blobs.push_back(blob->LocalPosition());
    look.glow = body.SharedMaterial()->GetColor(engine::render::kEmissionColorProperty);
    return look;
}

// Unseen frames leave the look alone; once frames are drawn again it is where it would have been
// had every frame been drawn.
TEST(LavaSurface, CatchesUpOnTheFirstDrawnFrameAfterUnseenOnes) {
    Vec3 seenAt{0.0f};
    const LavaLook seen = RunLava(Seen::Throughout, seenAt);
    // Guards the comparison below: if the blobs stayed at rest even when drawn, the unseen runs
    // would match without having caught up on anything.
    EXPECT_NE(seenAt, Vec3(-2.5f, 0.5f, 0.0f));
    EXPECT_NE(seen.blobs[0], seenAt) << "the drawn frame moved on";
    for (const Seen unseenHow : {Seen::NullBackend, Seen::NoRenderSystem}) {
        Vec3 unseenAt{0.0f};
        const LavaLook unseen = RunLava(unseenHow, unseenAt);
        EXPECT_EQ(unseenAt, Vec3(-2.5f, 0.5f, 0.0f));
        ASSERT_EQ(unseen.blobs.size(), seen.blobs.size());
        // Exact equality after 41 frames means the look has to follow from the time that has
        // passed, not from how many frames were drawn.
        for (size_t i = 0; i < seen.blobs.size(); ++i) EXPECT_EQ(unseen.blobs[i], seen.blobs[i]) << "blob " << i;
        EXPECT_EQ(unseen.glow, seen.glow);
    }
}

}  // namespace
