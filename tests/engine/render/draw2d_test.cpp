/*
 * These tests cover the CPU side of 2D drawing, with no window or graphics context. A DrawList2D
 * gathers quads and meshes into shared vertex and index arrays and cuts them into commands by
 * texture and clip. A CpuTexture holds RGBA bytes under an id that draw commands can refer to, and
 * a version that tells when the pixels changed.
 */
#include <gtest/gtest.h>

#include "engine/render/draw2d.h"

using engine::render::ClipRect;
using engine::render::Color32;
using engine::render::CpuTexture;
using engine::render::DrawList2D;

namespace {

TEST(DrawList2D, CommandsSplitOnlyWhenTextureOrClipChanges) {
    DrawList2D list;
    const Color32 red{255, 0, 0, 255};
    list.AddRect({0, 0}, {10, 10}, red);
    list.AddRect({10, 0}, {20, 10}, red);
    list.SetTexture(7);
    list.AddImage({0, 0}, {5, 5}, {0, 0}, {1, 1}, red);
    list.AddRect({0, 0}, {1, 1}, red);  // always untextured, whatever is set
    list.SetTexture(7);
    list.SetClip({{0, 0}, {50, 50}});
    list.SetTexture(8);  // a change with nothing drawn in between starts no empty command
    list.AddImage({0, 0}, {5, 5}, {0, 0}, {1, 1}, red);

    ASSERT_EQ(list.commands.size(), 4u);
    const struct {
        engine::render::TextureId texture;
        uint32_t offset, count;
        bool clipped;
    } expected[] = {{0, 0, 12, false}, {7, 12, 6, false}, {0, 18, 6, false}, {8, 24, 6, true}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(list.commands[i].texture, expected[i].texture) << i;
        EXPECT_EQ(list.commands[i].indexOffset, expected[i].offset) << i;
        EXPECT_EQ(list.commands[i].indexCount, expected[i].count) << i;
        EXPECT_EQ(!list.commands[i].clip.IsEmpty(), expected[i].clipped) << i;
    }
    EXPECT_EQ(list.vertices.size(), 20u);
    EXPECT_EQ(list.indices.back(), 19u);
    EXPECT_EQ(list.CurrentTexture(), 8u);

    list.Clear();
    EXPECT_TRUE(list.Empty());
    EXPECT_TRUE(list.commands.empty());
    EXPECT_EQ(list.CurrentTexture(), engine::render::kWhiteTexture);
}

TEST(DrawList2D, ImageCornersCarryTheirUvs) {
    DrawList2D list;
    list.AddImage({10, 20}, {30, 60}, {0.25f, 0.5f}, {0.75f, 1.0f}, {});
    ASSERT_EQ(list.vertices.size(), 4u);
    EXPECT_EQ(list.vertices[0].position, engine::Vec2(10, 20));
    EXPECT_EQ(list.vertices[0].uv, engine::Vec2(0.25f, 0.5f));
    // Vertex 0 is the minimum corner and vertex 2 the one diagonally opposite, so these two pin
    // both ends of the position and UV ranges.
    EXPECT_EQ(list.vertices[2].position, engine::Vec2(30, 60));
    EXPECT_EQ(list.vertices[2].uv, engine::Vec2(0.75f, 1.0f));
}

TEST(DrawList2D, AddMeshRebasesIndicesAndRefusesStrayOnes) {
    DrawList2D list;
    list.AddRect({0, 0}, {1, 1}, {});
    const engine::render::Vertex2D v[3] = {};
    const uint32_t good[3] = {0, 1, 2};
    list.AddMesh(v, 3, good, 3);
    // The rectangle already holds vertices 0 to 3, so the mesh's local index 2 becomes 2 + 4 = 6.
    EXPECT_EQ(list.indices.back(), 6u);
    // Three vertices allow local indices 0 to 2. Index 3 is judged against the mesh passed in, not
    // against the longer list it would be added to.
    const uint32_t bad[3] = {0, 1, 3};
    EXPECT_THROW(list.AddMesh(v, 3, bad, 3), std::out_of_range);
}

TEST(Color32, FromFloatColourClampsAndRounds) {
    // Half intensity is 0.5 * 255 = 127.5, which rounds up to 128; -1 and 2 are clamped to 0 and
    // 255.
    EXPECT_EQ(engine::render::ToColor32({1, 0.5f, -1, 2}), (Color32{255, 128, 0, 255}));
}

TEST(CpuTexture, IdsAreUniqueAndDieWithTheTexture) {
    engine::render::TextureId kept = 0;
    {
        CpuTexture a(2, 2), b(1, 1);
        EXPECT_NE(a.Id(), b.Id());
        EXPECT_NE(a.Id(), engine::render::kWhiteTexture);
        EXPECT_EQ(CpuTexture::Find(a.Id()), &a);
        EXPECT_EQ(a.Pixels().size(), 16u);
        kept = a.Id();

        const uint64_t version = a.Version();
        const uint8_t pixels[3 * 1 * 4] = {255, 0, 0, 255};
        // New pixels may come with a new size: the 2x2 texture becomes 3x1, at four bytes a pixel.
        a.SetPixels(3, 1, pixels);
        EXPECT_GT(a.Version(), version);
        EXPECT_EQ(a.Width(), 3);
        a.MarkChanged();
        // SetPixels and MarkChanged must together have moved the version on by at least two, so a
        // reader that remembers the last version it saw can notice both.
        EXPECT_GT(a.Version(), version + 1);
    }
    // The id is kept as a plain number past the scope, since the texture it named is gone by now
    // and lookup must yield null rather than a stale pointer.
    EXPECT_EQ(CpuTexture::Find(kept), nullptr);
    CpuTexture c(1, 1);
    EXPECT_NE(c.Id(), kept) << "ids are never reused";
    EXPECT_THROW(CpuTexture(0, 4), std::invalid_argument);
}

}  // namespace
