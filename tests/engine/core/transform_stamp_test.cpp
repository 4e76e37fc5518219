#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "engine/core/engine.h"
#include "engine/core/object.h"

using engine::Object;
using engine::Quat;
using engine::Vec3;

namespace {

// Grandparent, parent and child, each read once so that the next change to any of them shows.
struct TransformStampTest : ::testing::Test {
    TransformStampTest() {
        top.SetPosition(Vec3(1, 0, 0));
        middle.SetLocalPosition(Vec3(0, 1, 0));
        leaf.SetLocalPosition(Vec3(0, 0, 1));
        stamp = leaf.TransformStamp();
    }
    bool LeafChanged() {
        const uint64_t now = leaf.TransformStamp();
        const bool changed = now != stamp;
        stamp = now;
        return changed;
    }

    engine::Engine engine;
    Object& top = engine.CreateObject("Top");
    Object& middle = top.CreateChild("Middle");
    Object& leaf = middle.CreateChild("Leaf");
    uint64_t stamp = 0;
};

TEST_F(TransformStampTest, ChangesWithEveryWriteThatMovesTheObjectOrAParent) {
    struct Case {
        const char* what;
        std::function<void()> write;
    };
    Object& other = engine.CreateObject("Other");
    const Case cases[] = {
        {"its own position", [&] { leaf.SetLocalPosition(Vec3(0, 0, 2)); }},
        {"its own rotation", [&] { leaf.SetRotation(Quat(Vec3(0, 1, 0))); }},
        {"its own scale", [&] { leaf.SetLocalScale(Vec3(2)); }},
        {"its pose in one write", [&] { leaf.SetPositionAndRotation(Vec3(1, 2, 3), Quat(Vec3(0, 0, 1))); }},
        {"its parent", [&] { middle.SetLocalPosition(Vec3(0, 3, 0)); }},
        {"its grandparent", [&] { top.SetPosition(Vec3(4, 0, 0)); }},
        {"the grandparent twice, unread between",
         [&] {
             top.SetPosition(Vec3(5, 0, 0));
             top.SetPosition(Vec3(6, 0, 0));
         }},
        {"a new parent", [&] { leaf.SetParent(&other, false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.write();
        EXPECT_TRUE(LeafChanged());
    }
}

TEST_F(TransformStampTest, StaysWhileNothingMovesIt) {
    (void)leaf.Position();
    (void)leaf.Rotation();
    (void)top.LossyScale();
    leaf.SetLocalPosition(leaf.LocalPosition());  // the same bits
    top.SetPosition(top.Position());
    top.SetPositionAndRotation(top.Position(), top.Rotation());
    engine.CreateObject("Beside").SetPosition(Vec3(9, 9, 9));
    EXPECT_FALSE(LeafChanged());
    // A change to the grandparent after the parent alone was read still reaches the child.
    (void)middle.Position();
    top.SetPosition(Vec3(7, 0, 0));
    EXPECT_TRUE(LeafChanged());
}

// Under a moved, turned and stretched parent, the write of both lands where the two single writes
// do, bit for bit: physics writes bodies that way, and play must not depend on which it used.
TEST_F(TransformStampTest, PoseInOneWriteEqualsPositionThenRotation) {
    middle.SetRotation(Quat(Vec3(0.3f, -0.7f, 1.1f)));
    middle.SetLocalScale(Vec3(1.5f, 0.5f, 2.0f));
    Object& single = middle.CreateChild("Single");
    const Vec3 position(0.25f, -3.5f, 7.0f);
    const Quat rotation = glm::normalize(Quat(0.9f, 0.1f, -0.3f, 0.2f));
    single.SetPosition(position);
    single.SetRotation(rotation);
    leaf.SetPositionAndRotation(position, rotation);
    const Vec3 onePosition = leaf.LocalPosition(), twoPosition = single.LocalPosition();
    const Quat oneRotation = leaf.LocalRotation(), twoRotation = single.LocalRotation();
    EXPECT_EQ(0, std::memcmp(&onePosition, &twoPosition, sizeof(Vec3)));
    EXPECT_EQ(0, std::memcmp(&oneRotation, &twoRotation, sizeof(Quat)));
    EXPECT_TRUE(LeafChanged());
}

}  // namespace
