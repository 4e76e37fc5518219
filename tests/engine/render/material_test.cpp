/*
 * These tests cover materials as plain values and the way renderers hold them. A Material keeps
 * colours and floats by name plus a set of keywords, and copying one gives an independent value. A
 * renderer either builds its first material from its own content fields or is handed a shared one,
 * and GetMaterial turns a shared one into a private copy before it can be edited. The order of
 * calls therefore decides which values the copy starts with.
 */
#include <gtest/gtest.h>

#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "render_fixture.h"

using engine::Vec4;
using engine::render::Material;
using engine::render::MeshRenderer;

namespace {

TEST(Material, NamedColoursAndKeywords) {
    Material m;
    EXPECT_TRUE(m.HasProperty("_Color"));
    EXPECT_TRUE(m.HasProperty("_EmissionColor"));
    EXPECT_FALSE(m.HasProperty("_Glow"));
    EXPECT_EQ(m.GetColor("_Color"), Vec4(1.0f));
    EXPECT_EQ(m.GetColor("_Glow"), Vec4(0.0f)) << "a missing colour reads as transparent black";

    m.SetColor("_Color", {1, 0, 0, 0.5f});
    // Setting a name the material did not have adds it, which is how the missing colour tested
    // above becomes readable.
    m.SetColor("_Glow", {0, 1, 0, 1});
    m.SetFloat("_Glossiness", 0.25f);
    EXPECT_EQ(m.Color(), Vec4(1, 0, 0, 0.5f));
    EXPECT_EQ(m.GetColor("_Glow"), Vec4(0, 1, 0, 1));
    EXPECT_TRUE(m.HasProperty("_Glossiness"));
    EXPECT_EQ(m.GetFloat("_Glossiness"), 0.25f);

    m.SetColor("_EmissionColor", {1, 0, 0, 1});
    EXPECT_FALSE(m.IsKeywordEnabled("_EMISSION"));
    EXPECT_EQ(m.EffectiveEmission(), engine::Vec3(0.0f)) << "emission shows only with the keyword";
    m.EnableKeyword("_EMISSION");
    // Enabled twice on purpose: the keyword is either on or off and not counted, so the single
    // disable below is enough.
    m.EnableKeyword("_EMISSION");
    EXPECT_TRUE(m.IsKeywordEnabled("_EMISSION"));
    EXPECT_EQ(m.EffectiveEmission(), engine::Vec3(1, 0, 0));
    m.DisableKeyword("_EMISSION");
    // Disabling a keyword that was never enabled must do no harm.
    m.DisableKeyword("_NEVER_ON");
    EXPECT_FALSE(m.IsKeywordEnabled("_EMISSION")) << "one disable undoes any number of enables";
}

TEST(Material, CopiesAreIndependent) {
    Material a({0.2f, 0.3f, 0.4f, 1.0f});
    a.EnableKeyword("_EMISSION");
    Material b = a;
    EXPECT_EQ(a, b);
    b.SetColor("_Color", {1, 1, 1, 1});
    b.DisableKeyword("_EMISSION");
    EXPECT_EQ(a.Color(), Vec4(0.2f, 0.3f, 0.4f, 1.0f));
    // The keywords must be copied along with the colours; if the two materials shared them, the
    // disable on b would show here.
    EXPECT_TRUE(a.IsKeywordEnabled("_EMISSION"));
    EXPECT_NE(a, b);
}

class RendererMaterials : public render_test::HeadlessRender {};

TEST_F(RendererMaterials, FirstMaterialStartsFromTheContentFields) {
    engine::Object& o = engine.CreateObject("Box");
    auto& renderer = o.AddComponent<MeshRenderer>();
    renderer.color = {0, 0, 1, 1};
    renderer.emissionColor = {0.5f, 0, 0, 1};
    renderer.emission = true;
    // The first GetMaterial call builds the material from the fields, so they have to be set
    // before it.
    const Material& m = renderer.GetMaterial();
    EXPECT_EQ(m.Color(), Vec4(0, 0, 1, 1));
    EXPECT_EQ(m.GetColor("_EmissionColor"), Vec4(0.5f, 0, 0, 1));
    EXPECT_TRUE(m.IsKeywordEnabled("_EMISSION"));
    EXPECT_EQ(renderer.MaterialCount(), 1u);
    // One material exists, so index 0 is the sole valid one; a request past the end throws and
    // does not create another.
    EXPECT_THROW(renderer.GetMaterial(1), std::out_of_range);
}

TEST_F(RendererMaterials, GetMaterialCopiesASharedMaterialOnce) {
    auto shared = std::make_shared<Material>(Vec4(0, 1, 0, 1));
    auto& a = engine.CreateObject("A").AddComponent<MeshRenderer>();
    auto& b = engine.CreateObject("B").AddComponent<MeshRenderer>();
    a.SetSharedMaterial(shared);
    b.SetSharedMaterial(shared);

    // Changed after both renderers received it but before either asked for its own copy. Yellow in
    // the next check shows that the copy is made by GetMaterial, not by SetSharedMaterial.
    shared->SetColor({1, 1, 0, 1});
    EXPECT_EQ(a.GetMaterial().Color(), Vec4(1, 1, 0, 1)) << "the copy starts from the shared material as it is now";
    a.GetMaterial().SetColor({1, 0, 0, 1});
    EXPECT_EQ(&a.GetMaterial(), &a.GetMaterial()) << "later calls return the same instance";
    EXPECT_EQ(b.SharedMaterial()->Color(), Vec4(1, 1, 0, 1)) << "the other renderer keeps the shared one";
    EXPECT_EQ(b.SharedMaterial(), shared);
    // Once a has its own copy, SharedMaterial returns something other than the original, so edits
    // through it no longer reach b.
    EXPECT_NE(a.SharedMaterial(), shared);

    // A saved copy put back with SetMaterial restores the look (what a pulse's stop does).
    const Material saved = b.GetMaterial();
    b.GetMaterial().SetColor({0, 0, 0, 1});
    b.SetMaterial(saved);
    EXPECT_EQ(b.GetMaterial().Color(), Vec4(1, 1, 0, 1));
}

}  // namespace
