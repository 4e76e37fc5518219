#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "game/feel/hazard_look.h"

namespace {

using engine::Vec3;

void ExpectNear(Vec3 got, Vec3 want) {
    EXPECT_NEAR(got.x, want.x, 1e-4f);
    EXPECT_NEAR(got.y, want.y, 1e-4f);
    EXPECT_NEAR(got.z, want.z, 1e-4f);
}

TEST(StretchBetween, TheArmSpansFromItsStartToItsEndUnderAScaledParent) {
    engine::Engine engine;
    engine::Object& box = engine.CreateObject("Box");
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

// Every blob and the body glow with the one pulse; each keeps its own colour.
TEST(LavaSurface, EveryBlobAndTheBodyPulseTogetherAndKeepTheirColours) {
    engine::Engine engine;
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
    look.body = &body;
    engine::Vec4 previous{-1.0f};
    for (int frame = 0; frame < 30; ++frame) {
        engine.Frame(1.0f / 60.0f);
        const engine::Vec4 glow = body.SharedMaterial()->GetColor(engine::render::kEmissionColorProperty);
        EXPECT_NE(glow, previous) << "the glow pulses, frame " << frame;
        previous = glow;
        for (engine::render::MeshRenderer* blob : blobs) {
            EXPECT_EQ(blob->SharedMaterial()->GetColor(engine::render::kEmissionColorProperty), glow);
            EXPECT_EQ(blob->SharedMaterial()->Color(), engine::Vec4(0.89f, 0.27f, 0.11f, 1.0f));
        }
        EXPECT_EQ(body.SharedMaterial()->Color(), engine::Vec4(0.76f, 0.19f, 0.1f, 1.0f));
    }
}

}  // namespace
