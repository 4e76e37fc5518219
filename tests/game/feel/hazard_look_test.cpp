#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/engine.h"
#include "engine/core/object.h"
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
