/*
 * These tests check mesh data from construction to what is drawn. A Mesh validates its MeshData,
 * fills in missing normals and records bounds; BlendMesh adds weighted shape deltas to it and
 * writes a plain result without shapes. SkinnedMeshRenderer joins the two: it holds one weight per
 * shape and hands out blended geometry with a version that changes when the weights do. The
 * built-in primitives and the pillow are tested through the same types.
 */
#include <gtest/gtest.h>

#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "render_fixture.h"

using engine::Vec3;
using engine::render::BlendShape;
using engine::render::Mesh;
using engine::render::MeshData;
using engine::render::PrimitiveType;
using engine::render::SkinnedMeshRenderer;

namespace {

// One triangle in the x-y plane facing -z, with a shape that lifts vertex 2 and one that moves all.
MeshData Triangle() {
    MeshData m;
    m.positions = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
    m.indices = {0, 1, 2};
    // A shape holds one position offset per vertex, in vertex order. Its second list, for normal
    // offsets, is left empty, which is allowed.
    m.blendShapes.push_back({"lift", {{0, 0, 0}, {0, 0, 0}, {0, 2, 0}}, {}});
    m.blendShapes.push_back({"shift", {{1, 0, 0}, {1, 0, 0}, {1, 0, 0}}, {}});
    return m;
}

void ExpectNear(Vec3 a, Vec3 b, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, 1e-5f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-5f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-5f) << what;
}

TEST(BlendMesh, WeightsAddTheirShareOfEachShape) {
    const MeshData base = Triangle();
    struct Case {
        std::vector<float> weights;
        Vec3 vertex0, vertex2;
    };
    // Weights are percentages, and a list shorter than the number of shapes leaves the rest at
    // zero. In the last case lift gives 2 * 0.25 = 0.5 in y and shift gives a full 1 in x, so
    // vertex 2 goes from (1, 0, 0) to (2, 0.5, 0).
    const Case cases[] = {
        {{}, {0, 0, 0}, {1, 0, 0}},       {{0, 0}, {0, 0, 0}, {1, 0, 0}},       {{50}, {0, 0, 0}, {1, 1, 0}},
        {{100, 0}, {0, 0, 0}, {1, 2, 0}}, {{25, 100}, {1, 0, 0}, {2, 0.5f, 0}},
    };
    for (const Case& c : cases) {
        MeshData out;
        engine::render::BlendMesh(base, c.weights, out);
        ExpectNear(out.positions[0], c.vertex0, "vertex 0");
        ExpectNear(out.positions[2], c.vertex2, "vertex 2");
        EXPECT_EQ(out.indices, base.indices);
        // The weights are already worked into the positions, so the result carries no shapes that
        // could be applied a second time.
        EXPECT_TRUE(out.blendShapes.empty());
    }
}

TEST(BlendMesh, NormalsFollowTheBlendedShape) {
    MeshData base;
    base.positions = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};  // flat, facing +y
    base.indices = {0, 1, 2};
    base.blendShapes.push_back({"tilt", {{0, 0, 0}, {0, 0, 0}, {0, 1, 0}}, {}});
    // The data has no normals, so the constructor derives them from the winding: (0, 0, 1) cross
    // (1, 0, 0) is (0, 1, 0).
    const Mesh mesh(base, "tilt");
    ExpectNear(mesh.Data().normals[0], {0, 1, 0}, "computed at rest");
    MeshData out;
    // With vertex 2 at (1, 1, 0), the edges give (0, 0, 1) cross (1, 1, 0) = (-1, 1, 0). The shape
    // has no normal offsets, so the normals must be worked out again from the moved positions.
    engine::render::BlendMesh(mesh.Data(), {100}, out);
    // Vertex 2 raised to (1,1,0): the face now faces (-1, 1, 0) / sqrt 2.
    ExpectNear(out.normals[0], glm::normalize(Vec3(-1, 1, 0)), "recomputed");
}

TEST(Mesh, InconsistentDataIsRefusedWithTheReason) {
    struct Case {
        const char* what;
        // Plain function pointers are enough because the lambdas capture nothing.
        void (*spoil)(MeshData&);
        const char* message;
    };
    const Case cases[] = {
        {"partial triangle", [](MeshData& m) { m.indices.push_back(0); }, "whole number of triangles"},
        {"index past the end", [](MeshData& m) { m.indices[2] = 3; }, "index 3 is past the 3 vertices"},
        {"normals",
         [](MeshData& m) {
             m.normals = {{0, 0, 1}};
         },
         "1 normals for 3 vertices"},
        {"shape size", [](MeshData& m) { m.blendShapes[0].deltaPositions.pop_back(); }, "'lift' has 2 position deltas"},
        {"shape normals",
         [](MeshData& m) {
             m.blendShapes[1].deltaNormals = {{0, 0, 0}};
         },
         "'shift' has 1 normal deltas"},
    };
    for (const Case& c : cases) {
        // Each case spoils a new triangle, so one fault cannot hide another.
        MeshData data = Triangle();
        c.spoil(data);
        // Caught by hand because the message matters as well as the type: it must give the reason
        // and name the mesh.
        try {
            Mesh mesh(std::move(data), "tri");
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
            EXPECT_NE(std::string(e.what()).find("mesh 'tri'"), std::string::npos) << e.what();
        }
    }
}

// Every triangle must face away from the primitive's inside, or back-face culling eats it.
TEST(Mesh, PrimitivesAreClosedOutwardFacingAndSized) {
    struct Case {
        PrimitiveType type;
        Vec3 min, max;
    };
    const Case cases[] = {
        {PrimitiveType::Cube, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        {PrimitiveType::Sphere, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        {PrimitiveType::Capsule, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
        {PrimitiveType::Cylinder, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
        {PrimitiveType::Plane, {-5, 0, -5}, {5, 0, 5}},
        {PrimitiveType::Quad, {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}},
    };
    for (const Case& c : cases) {
        // The coarser stand-in of a curved primitive must hold the same shape.
        std::vector<std::shared_ptr<const Mesh>> meshes = {Mesh::Primitive(c.type)};
        // Null means the primitive has no coarser version, and then just the full one is checked.
        // Otherwise both go through the same checks against the same bounds.
        if (auto small = Mesh::SmallPrimitive(c.type)) {
            EXPECT_LT(small->Data().indices.size(), meshes[0]->Data().indices.size()) << small->Name();
            meshes.push_back(std::move(small));
        }
        for (const auto& mesh : meshes) {
            ASSERT_NE(mesh, nullptr);
            const std::string name = mesh->Name();
            ExpectNear(mesh->BoundsMin(), c.min, name + " min");
            ExpectNear(mesh->BoundsMax(), c.max, name + " max");
            const MeshData& d = mesh->Data();
            ASSERT_FALSE(d.indices.empty()) << name;
            for (size_t t = 0; t < d.indices.size(); t += 3) {
                const Vec3 a = d.positions[d.indices[t]], b = d.positions[d.indices[t + 1]],
                           cc = d.positions[d.indices[t + 2]];
                // The length of this cross product is twice the triangle's area, so zero means its
                // corners coincide or lie on one line. Its direction follows the order of the
                // indices, which is what culling looks at.
                const Vec3 face = glm::cross(b - a, cc - a);
                ASSERT_GT(glm::length(face), 0.0f) << name << " triangle " << t / 3 << " is degenerate";
                const Vec3 centroid = (a + b + cc) / 3.0f;
                // Flat primitives face their normal; solids face away from their centre.
                const Vec3 outward = c.type == PrimitiveType::Plane  ? Vec3(0, 1, 0)
                                     : c.type == PrimitiveType::Quad ? Vec3(0, 0, -1)
                                                                     : centroid;
                ASSERT_GT(glm::dot(face, outward), 0.0f) << name << " triangle " << t / 3 << " faces inwards";
                // The test asks for the same side, not the same direction, because smooth normals
                // on curved shapes lean away from the flat face.
                ASSERT_GT(glm::dot(d.normals[d.indices[t]], glm::normalize(face)), 0.0f)
                    << name << " normal against face";
            }
        }
    }
    EXPECT_EQ(Mesh::Primitive(PrimitiveType::None), nullptr);
    EXPECT_EQ(Mesh::SmallPrimitive(PrimitiveType::Cube), nullptr) << "nothing to coarsen";
    EXPECT_EQ(Mesh::Primitive(PrimitiveType::Cube), Mesh::Primitive(PrimitiveType::Cube)) << "shared";
}

TEST(Mesh, PillowPressSinksTheTopMostAtTheCentre) {
    engine::render::PillowShape shape;
    // The size is the full extent, so the bounds below are half of it on either side of the
    // origin.
    shape.size = {2, 0.5f, 1};
    shape.press = 0.6f;
    const Mesh pillow(engine::render::MakePillow(shape), "Pillow");
    ASSERT_EQ(pillow.BlendShapeCount(), 1);
    EXPECT_EQ(pillow.BlendShapeIndex("press"), 0);
    EXPECT_EQ(pillow.BlendShapeIndex("squash"), -1);
    ExpectNear(pillow.BoundsMin(), {-1, -0.25f, -0.5f}, "min");
    ExpectNear(pillow.BoundsMax(), {1, 0.25f, 0.5f}, "max");

    MeshData pressed;
    engine::render::BlendMesh(pillow.Data(), {100}, pressed);
    // The starting values lie outside the pillow's height range of -0.25 to 0.25, so the first
    // vertex replaces them.
    float topAtRest = -1, topPressed = -1, bottomPressed = 1;
    // One index serves both meshes, because blending keeps the number and order of the vertices.
    for (size_t i = 0; i < pressed.positions.size(); ++i) {
        topAtRest = std::max(topAtRest, pillow.Data().positions[i].y);
        topPressed = std::max(topPressed, pressed.positions[i].y);
        bottomPressed = std::min(bottomPressed, pressed.positions[i].y);
    }
    EXPECT_NEAR(topAtRest, 0.25f, 1e-5f);
    // The middle of the top drops by 0.6 of the height; the rim and the bottom stay.
    EXPECT_LT(topPressed, 0.25f - 0.1f);
    EXPECT_NEAR(bottomPressed, -0.25f, 1e-5f);
    // No vertex may move up, so at weights from 0 to 100 the press cannot push a part of the
    // pillow above its resting shape.
    for (const Vec3& d : pillow.Data().blendShapes[0].deltaPositions) EXPECT_LE(d.y, 0.0f);
}

class SkinnedRenderer : public render_test::HeadlessRender {};

TEST_F(SkinnedRenderer, WeightsAreDataThatTheBakedMeshFollows) {
    auto& skinned = engine.CreateObject("Tri").AddComponent<SkinnedMeshRenderer>();
    EXPECT_EQ(skinned.BlendShapeCount(), 0);
    skinned.SetMesh(std::make_shared<const Mesh>(Triangle(), "tri"));
    ASSERT_EQ(skinned.BlendShapeCount(), 2);
    // SetMesh makes the weight list as long as the mesh's list of shapes, so both can be set by
    // index straight away.
    EXPECT_EQ(skinned.blendShapeWeights.size(), 2u);

    skinned.SetBlendShapeWeight(0, 50);
    skinned.SetBlendShapeWeight(1, 250);
    EXPECT_EQ(skinned.GetBlendShapeWeight(0), 50);
    EXPECT_EQ(skinned.GetBlendShapeWeight(1), 100) << "weights are clamped to 0..100";
    skinned.SetBlendShapeWeight(1, -5);
    EXPECT_EQ(skinned.GetBlendShapeWeight(1), 0);

    MeshData baked;
    skinned.BakeMesh(baked);
    // Half of lift's 2 units raises vertex 2 to y = 1, and shift is back at 0 after the clamped
    // -5.
    ExpectNear(baked.positions[2], {1, 1, 0}, "half lifted");

    const auto before = skinned.DrawGeometry();
    EXPECT_EQ(skinned.DrawGeometry().version, before.version) << "no change, no new version";
    // This write bypasses SetBlendShapeWeight, so DrawGeometry itself has to notice that the
    // weights differ from those it last blended.
    skinned.blendShapeWeights[0] = 100;  // content and game code may write the list directly
    const auto after = skinned.DrawGeometry();
    EXPECT_NE(after.version, before.version);
    // The id stays the same while the version moves, so a user of the geometry can tell an update
    // of known data from a different mesh.
    EXPECT_EQ(after.id, before.id);
    ExpectNear(after.data->positions[2], {1, 2, 0}, "fully lifted");

    try {
        skinned.SetBlendShapeWeight(2, 10);
        ADD_FAILURE() << "index 2 accepted";
    } catch (const std::out_of_range& e) {
        // The exact text is pinned, including the call, the index and the count, since that is
        // what a caller has to find the mistake with.
        EXPECT_STREQ(e.what(), "SetBlendShapeWeight: blend shape index 2 of a mesh with 2 blend shapes");
    }
    EXPECT_THROW(skinned.GetBlendShapeWeight(-1), std::out_of_range);
}

TEST_F(SkinnedRenderer, BuiltInPillowHasThePressShape) {
    auto& skinned = engine.CreateObject("Pillow").AddComponent<SkinnedMeshRenderer>();
    skinned.builtInMesh = engine::render::BuiltInSkinnedMesh::Pillow;
    // No SetMesh call is made: choosing the built-in kind is enough for the renderer to find its
    // mesh when asked. The assertion stops the test before GetMesh is dereferenced if that fails.
    ASSERT_EQ(skinned.BlendShapeCount(), 1);
    EXPECT_EQ(skinned.GetMesh()->BlendShapeIndex("press"), 0);
    skinned.SetBlendShapeWeight(0, 100);
    EXPECT_EQ(skinned.GetBlendShapeWeight(0), 100);
}

}  // namespace
