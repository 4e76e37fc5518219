/*
 * Loads animation data from JSON scene text and checks it both as stored fields and in motion. The
 * fixture registers the anim types and one test component, and the tests then hand scene text to a
 * ContentSource. One test loads through an Engine, evaluates the curve directly and steps the
 * animator frame by frame; the other builds scenes without an Engine and expects an error at an
 * exact JSON path. Types have to be registered before a scene that uses them is built.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "engine/anim/anim_types.h"
#include "engine/anim/animation_curve.h"
#include "engine/anim/animator.h"
#include "engine/content/content_source.h"
#include "engine/content/errors.h"
#include "engine/content/registry.h"
#include "engine/content/resources.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "tests/engine/content/expect_content_error.h"
#include "tests/support/temp_folder.h"

using engine::Object;
using engine::anim::AnimationCurve;
using engine::anim::Animator;
using engine::content::ContentSource;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Stands in for a game component with a curve field, such as a launch controller.
class Launcher : public engine::Component {
public:
    AnimationCurve moveCurve;
};

// The default state is not the first one listed, so a reader that simply took the first would fail
// the test. The Open clip moves Glove from 0 to 2 in 0.5 seconds with tangents of 4, the slope 2 /
// 0.5, so the motion is a straight line and its values are easy to work out.
constexpr const char* kLevel = R"({"objects": [
  {"name": "Launcher", "components": [{"type": "Test.Launcher", "fields": {"moveCurve": {
     "keys": [{"time": 0, "value": 0, "inTangent": 0, "outTangent": 2}, {"time": 1, "value": 1}],
     "postWrapMode": "Loop"}}}]},
  {"name": "Fist", "children": [{"name": "Glove"}], "components": [{"type": "Engine.Animator", "fields": {
     "defaultState": "Closed",
     "states": [
       {"name": "Idle"},
       {"name": "Closed"},
       {"name": "Open", "clip": {"length": 0.5, "curves": [
         {"path": "Glove", "property": "LocalPositionX", "curve": {"keys": [
           {"time": 0, "value": 0, "inTangent": 4, "outTangent": 4},
           {"time": 0.5, "value": 2, "inTangent": 4, "outTangent": 4}]}}]}}],
     "transitions": [
       {"from": "Closed", "to": "Open", "trigger": "Open"},
       {"from": "Open", "to": "Closed", "exitTime": 1, "conditions": [{"parameter": "rearm", "mode": "If"}]}]
  }}]}
]})";

struct AnimContentTest : ::testing::Test {
    AnimContentTest() {
        engine::log::SetPrinting(false);
        engine::anim::RegisterAnimTypes(registry);
        registry.AddComponent<Launcher>("Test.Launcher").Field("moveCurve", &Launcher::moveCurve);
    }
    ~AnimContentTest() override { engine::log::SetPrinting(true); }

    // The order of these members matters: root refers into folder, and resources and source are
    // constructed from the members above them.
    const test_support::TempFolder folder{"anim-content"};
    const std::filesystem::path& root = folder.path;
    engine::content::Registry registry;
    engine::content::Resources resources{root, registry};
    ContentSource source{root, registry, resources, ContentSource::BuildList::Optional};
};

}  // namespace

TEST_F(AnimContentTest, CurveAndAnimatorComeThroughASceneAndPlay) {
    source.AddSceneText("Level", kLevel);
    engine::Engine engine;
    engine.SetSceneSource(&source);
    auto load = engine.RequestLoadScene("Level");
    engine.Frame(kFrame);
    ASSERT_TRUE(load->Succeeded());
    engine::Scene& scene = *engine.GetSceneByName("Level");

    const AnimationCurve& curve = scene.FindRoot("Launcher")->GetComponent<Launcher>()->moveCurve;
    ASSERT_EQ(curve.keys.size(), 2u);
    EXPECT_FLOAT_EQ(curve.keys[0].outTangent, 2.0f);
    EXPECT_FLOAT_EQ(curve.keys[1].inTangent, 0.0f);  // not written: the C++ default
    // Half way along the cubic, the first tangent gives 0.125 * 2 and the second value 0.5 * 1,
    // together 0.75. A straight line would give 0.5, so this shows that the tangent was used.
    EXPECT_NEAR(curve.Evaluate(0.5f), 0.75f, 1e-6f);
    EXPECT_NEAR(curve.Evaluate(1.5f), 0.75f, 1e-6f);  // looped
    EXPECT_FLOAT_EQ(curve.Evaluate(-1.0f), 0.0f);     // clamped before

    Object& fist = *scene.FindRoot("Fist");
    Object& glove = fist.Child(0);
    Animator& animator = *fist.GetComponent<Animator>();
    EXPECT_TRUE(animator.IsInState("Closed"));

    animator.SetTrigger("Open");
    engine.Frame(kFrame);
    EXPECT_TRUE(animator.IsInState("Open"));
    engine.Frames(15, kFrame);
    // Fifteen frames of 1/60 are 0.25 seconds, which at 4 units a second gives 1. The frame that
    // entered Open must therefore add no clip time.
    EXPECT_NEAR(glove.LocalPosition().x, 1.0f, 1e-4f);
    engine.Frames(30, kFrame);
    // By now 45 frames, or 0.75 seconds, have passed in a clip of 0.5, so the last key's value is
    // held.
    EXPECT_FLOAT_EQ(glove.LocalPosition().x, 2.0f);
    EXPECT_TRUE(animator.IsInState("Open"));  // its exit waits for the condition

    animator.SetBool("rearm", true);
    engine.Frame(kFrame);
    EXPECT_TRUE(animator.IsInState("Closed"));
}

TEST_F(AnimContentTest, BrokenAnimationContentNamesThePlace) {
    struct Case {
        const char* what;
        std::string scene;
        std::string jsonPath;
        std::string problem;
    };
    // The text stops right after the "fields" key, so each case supplies the fields object and
    // closes the brackets left open here.
    const std::string animator =
        R"({"objects": [{"name": "Fist", "components": [{"type": "Engine.Animator", "fields": )";
    const std::string fields = "/objects/0/components/0/fields";
    const std::vector<Case> cases = {
        {"unknown property",
         animator + R"({"states": [{"name": "Open", "clip": {"curves": [{"property": "PositionX"}]}}]}}]}]})",
         fields + "/states/0/clip/curves/0/property", "unknown Engine.AnimatedProperty value 'PositionX'"},
        {"misspelt key field",
         animator +
             R"({"states": [{"name": "Open", "clip": {"curves": [{"curve": {"keys": [{"time": 0, "outTangnet": 1}]}}]}}]}}]}]})",
         fields + "/states/0/clip/curves/0/curve/keys/0/outTangnet", "unknown field 'outTangnet'"},
        {"curve that is not an object",
         animator + R"({"states": [{"name": "Open", "clip": {"curves": [{"curve": [0, 1]}]}}]}}]}]})",
         fields + "/states/0/clip/curves/0/curve", "expected"},
        {"transition mode",
         animator + R"({"transitions": [{"to": "Open", "conditions": [{"parameter": "a", "mode": "Bigger"}]}]}}]}]})",
         fields + "/transitions/0/conditions/0/mode", "unknown Engine.ConditionMode value 'Bigger'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The name is reused for each case, so the new text has to replace the one before it.
        source.AddSceneText("Broken", c.scene);
        engine::Scene scene("Broken", 0);
        tests::ExpectContentError([&] { source.BuildScene("Broken", scene); }, "", c.jsonPath, c.problem);
    }
}
