/*
 * Takes whole scenes and prefabs from JSON text to live objects, and checks both what arrives and
 * what is refused. The fixture registers the test types, writes a prefab and a settings asset into
 * a temporary folder, and sets up a ContentSource over them. Scenes are then built directly or
 * loaded by an Engine, where a requested load is finished by running a frame. Probe's shared wake
 * counter shows whether objects came alive, so it is reset for each test. Failed builds must leave
 * the target scene as it was.
 */
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "content_fixture.h"
#include "engine/content/content_source.h"
#include "engine/content/errors.h"
#include "engine/content/resources.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "tests/engine/content/expect_content_error.h"

using content_test::Kicker;
using content_test::Mode;
using content_test::Probe;
using content_test::Settings;
using content_test::SuperKicker;
using engine::Object;
using engine::Vec3;
using engine::content::ContentError;
using engine::content::ContentSource;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A ring: its root refers to its own child, written relative to the prefab.
constexpr const char* kRingPrefab = R"({
  "name": "Ring",
  "components": [{"type": "Test.Probe", "fields": {"target": "Hook", "label": "ring"}}],
  "children": [{"name": "Hook", "position": [0, -1, 0],
                "components": [{"type": "Test.Probe", "fields": {"count": 1}}]}]
})";

// The members are constructed first, so the source exists before the constructor body registers
// types and writes files. That works because tests ask for content only later.
struct ContentTest : ::testing::Test {
    ContentTest() {
        content_test::RegisterTestTypes(registry);
        // The counter is static and outlives a test, so counts from an earlier test in the same
        // process would otherwise add up.
        Probe::awakeCount = 0;
        engine::log::SetPrinting(false);
        folder.Write("prefabs/Ring.json", kRingPrefab);
        folder.Write("resources/Settings/Dev.json",
                     R"({"type": "Test.Settings", "fields": {"saveVersion": "3", "applicationMode": "Release"}})");
    }
    ~ContentTest() override { engine::log::SetPrinting(true); }

    // Declared first because resources and source are constructed from its root; being destroyed
    // in reverse order, they are gone before the folder is removed.
    content_test::TempContent folder;
    engine::content::Registry registry;
    engine::content::Resources resources{folder.root, registry};
    // The build list is optional here because no build.json exists yet when this member is
    // constructed. The build list test makes its own sources after writing one.
    ContentSource source{folder.root, registry, resources, ContentSource::BuildList::Optional};
};

// Returns the first direct child with the name and does not search deeper. Throwing on a miss
// fails the test with the name in the message, with no null pointer for callers to check.
Object& ChildNamed(const Object& parent, const std::string& name) {
    for (size_t i = 0; i < parent.ChildCount(); ++i)
        if (parent.Child(i).Name() == name) return parent.Child(i);
    throw std::runtime_error("no child " + name);
}

// Compares each component within 1e-4, since angles pass through a quaternion and come back with
// rounding errors.
void ExpectNear(Vec3 actual, Vec3 expected) {
    EXPECT_TRUE(glm::all(glm::epsilonEqual(actual, expected, 1e-4f)))
        << actual.x << "," << actual.y << "," << actual.z << " vs " << expected.x << "," << expected.y << ","
        << expected.z;
}

TEST_F(ContentTest, GoodSceneLoadsThroughTheEngineWithFieldsAndReferencesSetBeforeAwake) {
    // World refers to objects that appear later in the text and Later refers back to it, so
    // references can be resolved only once the objects exist. Ring1 sets the prefab's own values
    // against overrides from the scene. Child is inactive and its component disabled, to check
    // that both flags are read.
    source.AddSceneText("Good", R"({"objects": [
      {"name": "World", "tag": "Level", "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2],
       "components": [{"type": "Test.Probe", "fields": {
         "count": 42, "speed": 2.5, "precise": 0.125, "flag": true, "label": "hello", "mode": "Release",
         "size": [1, 2], "offset": [3, 4, 5], "tint": "#FF000080", "turn": [0, 90, 0],
         "numbers": [1, 2, 3], "switches": [true, false, true],
         "follower": {"mode": "Release", "smoothTime": 0.25},
         "records": [{"sceneName": "A", "anchor": "World/Child"}, {"sceneName": "B"}],
         "target": "Later/Deep",
         "partner": {"object": "Ring1/Hook", "component": "Test.Probe"},
         "settings": "Settings/Dev",
         "onClick": [{"target": {"object": "Later", "component": "Test.Probe"}, "method": "Restart"},
                     {"target": "Kick", "method": "Kick"}]}}],
       "children": [{"name": "Child", "active": false,
                     "components": [{"type": "Test.Probe", "enabled": false}]}]},
      {"prefab": "Ring", "name": "Ring1", "position": [10, 0, 0],
       "overrides": [{"path": "Hook", "component": "Test.Probe", "fields": {"count": 99, "target": "World"}},
                     {"path": "Hook", "tag": "Attach Point"}]},
      {"name": "Later", "components": [{"type": "Test.Probe", "fields": {
         "turn": {"quat": [0, 0, 0, 1]}, "tint": [0.5, 0.25, 1], "partner": "World"}}],
       "children": [{"name": "Deep"}]},
      {"name": "Kick", "components": [{"type": "Test.SuperKicker", "fields": {"power": 3, "combo": 2}}]}
    ]})");
    engine::Engine engine;
    // The engine is given only a pointer to the fixture's source. As a local it is destroyed
    // before the fixture, so the source outlives it.
    engine.SetSceneSource(&source);
    auto load = engine.RequestLoadScene("Good");
    // The request alone is not enough: the load is completed by this frame, and the result is read
    // after it.
    engine.Frame(kFrame);
    ASSERT_TRUE(load->Succeeded());
    engine::Scene* scene = engine.GetSceneByName("Good");
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->RootCount(), 4u);

    Object& world = *scene->FindRoot("World");
    Object& ring = *scene->FindRoot("Ring1");
    Object& later = *scene->FindRoot("Later");
    Object& hook = ChildNamed(ring, "Hook");
    Object& child = ChildNamed(world, "Child");
    Object& deep = ChildNamed(later, "Deep");

    // objects and transforms
    EXPECT_EQ(world.Tag(), "Level");
    ExpectNear(world.LocalPosition(), {1, 2, 3});
    ExpectNear(world.LocalEulerAngles(), {0, 90, 0});
    ExpectNear(world.LocalScale(), {2, 2, 2});
    EXPECT_FALSE(child.ActiveSelf());
    EXPECT_FALSE(child.GetComponent<Probe>()->Enabled());

    // every field kind
    const Probe& p = *world.GetComponent<Probe>();
    EXPECT_EQ(p.count, 42);
    EXPECT_FLOAT_EQ(p.speed, 2.5f);
    EXPECT_DOUBLE_EQ(p.precise, 0.125);
    EXPECT_TRUE(p.flag);
    EXPECT_EQ(p.label, "hello");
    EXPECT_EQ(p.mode, Mode::Release);
    EXPECT_EQ(p.size, engine::Vec2(1, 2));
    EXPECT_EQ(p.offset, Vec3(3, 4, 5));
    // The last two hex digits are alpha: 80 is 128, giving 128 / 255, about 0.502, and not exactly
    // one half.
    EXPECT_TRUE(glm::all(glm::epsilonEqual(p.tint, engine::Vec4(1, 0, 0, 128 / 255.0f), 1e-6f)));
    ExpectNear(engine::ToEuler(p.turn), {0, 90, 0});
    EXPECT_EQ(p.numbers, (std::vector<int32_t>{1, 2, 3}));  // replaces the default list
    EXPECT_EQ(p.switches, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(p.follower.mode, Mode::Release);
    EXPECT_FLOAT_EQ(p.follower.smoothTime, 0.25f);
    EXPECT_FLOAT_EQ(p.follower.acceleration, 5.0f);  // not given: keeps the C++ default
    ASSERT_EQ(p.records.size(), 2u);
    EXPECT_EQ(p.records[0].sceneName, "A");
    EXPECT_EQ(p.records[0].anchor.Get(), &child);
    // The second record gives no anchor, which leaves the reference null and is not an error.
    EXPECT_EQ(p.records[1].anchor.Get(), nullptr);
    ASSERT_NE(p.settings, nullptr);
    EXPECT_EQ(p.settings->saveVersion, "3");
    EXPECT_EQ(p.settings->applicationMode, Mode::Release);
    EXPECT_EQ(p.settings, resources.Load<Settings>("Settings/Dev"));  // the one cached asset

    // references: forward, into a prefab instance, and back
    EXPECT_EQ(p.target.Get(), &deep);
    // The path goes through the instance's name in the scene, Ring1, and not the prefab's own
    // name, Ring.
    EXPECT_EQ(p.partner.Get(), hook.GetComponent<Probe>());
    // Here the content names just the object "World", and the field's type is enough to pick its
    // Probe.
    EXPECT_EQ(later.GetComponent<Probe>()->partner.Get(), &p);
    // The JSON quaternion has its 1 last and the constructor has it first, yet both mean no
    // rotation, so the reader must reorder the numbers.
    EXPECT_EQ(later.GetComponent<Probe>()->turn, engine::Quat(1, 0, 0, 0));
    // Only three numbers were given, so alpha is filled in as 1.
    EXPECT_EQ(later.GetComponent<Probe>()->tint, engine::Vec4(0.5f, 0.25f, 1.0f, 1.0f));

    // the prefab instance: its own reference relative to it, then the scene's overrides
    const Probe& ringProbe = *ring.GetComponent<Probe>();
    EXPECT_EQ(ringProbe.label, "ring");
    // "Hook" in the prefab is looked up from the prefab's own root. It would not be found among
    // the scene's roots.
    EXPECT_EQ(ringProbe.target.Get(), &hook);
    ExpectNear(ring.LocalPosition(), {10, 0, 0});
    ExpectNear(hook.LocalPosition(), {0, -1, 0});
    // The prefab says 1 and the scene's override says 99, so overrides must be applied after the
    // prefab's fields.
    EXPECT_EQ(hook.GetComponent<Probe>()->count, 99);
    // A reference written in an override belongs to the scene, so "World" is looked up there and
    // not below the ring.
    EXPECT_EQ(hook.GetComponent<Probe>()->target.Get(), &world);
    EXPECT_EQ(hook.Tag(), "Attach Point");

    // Awake saw the values; the inactive child has not woken
    EXPECT_EQ(p.countAtAwake, 42);
    EXPECT_EQ(p.targetAtAwake, "Deep");
    // The overridden value was in place before Awake, so the component never woke with the
    // prefab's 1.
    EXPECT_EQ(hook.GetComponent<Probe>()->countAtAwake, 99);
    // World, Ring1, Hook and Later each wake one Probe. Child has one too, but is inactive.
    EXPECT_EQ(Probe::awakeCount, 4);

    // wired methods: a registered method, and an inherited one that dispatches to the override
    engine::content::Invoke(p.onClick);
    EXPECT_EQ(later.GetComponent<Probe>()->restarts, 1);
    // Kick was registered on the base class only, and the wired target named just the object, so
    // the method was found through inheritance. The single entry shows that the override ran once
    // and the base version did not.
    EXPECT_EQ(scene->FindRoot("Kick")->GetComponent<SuperKicker>()->journal,
              std::vector<std::string>{"SuperKicker.Kick"});
    EXPECT_FLOAT_EQ(scene->FindRoot("Kick")->GetComponent<SuperKicker>()->power, 3.0f);
}

TEST_F(ContentTest, MethodCallOnADestroyedTargetIsSkipped) {
    source.AddSceneText("Buttons", R"({"objects": [
      {"name": "Button", "components": [{"type": "Test.Probe", "fields": {
         "onClick": [{"target": {"object": "Victim", "component": "Test.Probe"}, "method": "Restart"}]}}]},
      {"name": "Victim", "components": [{"type": "Test.Probe"}]}]})");
    engine::Engine engine;
    engine.SetSceneSource(&source);
    engine.RequestLoadScene("Buttons");
    engine.Frame(kFrame);
    engine::Scene& scene = *engine.GetSceneByName("Buttons");
    const Probe& button = *scene.FindRoot("Button")->GetComponent<Probe>();
    // The frame after this call lets the destruction take effect before the wired method is
    // invoked.
    engine.Destroy(*scene.FindRoot("Victim"));
    engine.Frame(kFrame);
    // Capturing starts only now, so the message found must come from the call on the destroyed
    // target. Invoke has to return normally for the test to get that far.
    engine::log::Capture capture;
    engine::content::Invoke(button.onClick);
    EXPECT_TRUE(capture.Contains("target object is destroyed"));
}

// One row of the table: the scene text, then the file, the JSON path and a part of the message
// that its error must carry. The path is compared whole, the problem only as a substring.
struct BrokenCase {
    const char* what;
    std::string scene;  // the second object is broken, so a half-built scene would show
    std::string file;
    std::string jsonPath;
    std::string problem;
};

// Puts the given object at index 1, which is why the expected paths start with /objects/1. The
// first object is valid and has a Probe, so it can serve as a reference target and would raise the
// wake counter if a broken scene came alive.
std::string WithSecondObject(const std::string& object) {
    return R"({"objects": [{"name": "Fine", "components": [{"type": "Test.Probe"}]}, )" + object + "]}";
}

// A JSON array of `count` copies of `entry`.
std::string ArrayOf(const std::string& entry, size_t count) {
    std::string out = "[";
    for (size_t i = 0; i < count; ++i) out += (i ? "," : "") + entry;
    return out + "]";
}

// Takes the inside of a fields object without its braces. For example, "speeed": 1 ends up at
// /objects/1/components/0/fields/speeed.
std::string ProbeWith(const std::string& fields) {
    return WithSecondObject(R"({"name": "Bad", "components": [{"type": "Test.Probe", "fields": {)" + fields + "}}]}");
}

TEST_F(ContentTest, BrokenScenesNameFilePathAndProblemAndLoadNothing) {
    // These two prefabs include each other. A scene that asks for Loop reads Outer inside it, and
    // Outer's child asks for Loop again, so the error is placed in Outer.json, where the circle
    // closes.
    folder.Write("prefabs/Loop.json", R"({"name": "Loop", "children": [{"prefab": "Outer"}]})");
    folder.Write("prefabs/Outer.json", R"({"name": "Outer", "children": [{"prefab": "Loop"}]})");
    // This prefab and BadRef are faulty themselves, so their errors must name the prefab's file
    // and path. The place in the scene that asked for the instance is added to the message.
    folder.Write("prefabs/BadInside.json",
                 R"({"name": "B", "components": [{"type": "Test.Probe", "fields": {"count": true}}]})");
    folder.Write("prefabs/BadRef.json",
                 R"({"name": "B", "components": [{"type": "Test.Probe", "fields": {"target": "Nope"}}]})");
    // The name under which errors report a scene that was added as text and has no file of its
    // own.
    const std::string text = "Broken.json (text)";
    const std::string fields = "/objects/1/components/0/fields";
    // In the first case, column 27 is the second of the two commas, counted from 1. The cases with
    // 10001 entries are one past the list bound of 10000. In the last case the second object is
    // also called "Fine", so the reference matches two objects.
    const std::vector<BrokenCase> cases = {
        {"bad JSON", R"({"objects": [{"name": "A",, }]})", text, "", "line 1, column 27"},
        {"unknown component type", WithSecondObject(R"({"name": "Bad", "components": [{"type": "Test.Nope"}]})"), text,
         "/objects/1/components/0/type", "unknown component type 'Test.Nope' (known: Test.Kicker, Test.Probe,"},
        {"unknown field", ProbeWith(R"("speeed": 1)"), text, fields + "/speeed",
         "unknown field 'speeed' of Test.Probe (known: count, speed, precise,"},
        {"wrong field type", ProbeWith(R"("speed": "fast")"), text, fields + "/speed",
         "expected float, found string \"fast\""},
        {"wrong list element type", ProbeWith(R"("numbers": [1, 2.5])"), text, fields + "/numbers/1",
         "expected int32, found number 2.5"},
        {"wrong struct field type", ProbeWith(R"("records": [{"sceneName": 3}])"), text,
         fields + "/records/0/sceneName", "expected string, found number 3"},
        {"dangling reference", ProbeWith(R"("target": "Fine/Missing")"), text, fields + "/target",
         "dangling reference 'Fine/Missing': no object 'Missing' under 'Fine'"},
        {"dangling component reference", ProbeWith(R"("partner": {"object": "Fine", "component": "Test.Kicker"})"),
         text, fields + "/partner", "object 'Fine' has no Test.Kicker component"},
        {"unknown wired method", ProbeWith(R"("onClick": [{"target": "Fine", "method": "Explode"}])"), text,
         fields + "/onClick/0/target", "no component of object 'Fine' has a wireable method 'Explode'"},
        {"resource path climbing out", ProbeWith(R"("settings": "../../etc/passwd")"), text, fields + "/settings",
         "'..' would leave the content folder"},
        {"absolute resource path", ProbeWith(R"("settings": "/etc/passwd")"), text, fields + "/settings",
         "absolute paths are not allowed"},
        {"unknown enum name", ProbeWith(R"("mode": "Debug")"), text, fields + "/mode",
         "unknown Test.Mode value 'Debug' (valid: Development, Release)"},
        {"missing prefab", WithSecondObject(R"({"prefab": "NoSuch"})"), text, "/objects/1/prefab",
         "missing prefab 'NoSuch': prefabs/NoSuch.json not found"},
        {"prefab that includes itself", WithSecondObject(R"({"prefab": "Loop"})"), "prefabs/Outer.json",
         "/children/0/prefab", "prefab 'Loop' includes itself (Loop -> Outer -> Loop)"},
        {"broken field inside a prefab", WithSecondObject(R"({"prefab": "BadInside"})"), "prefabs/BadInside.json",
         "/components/0/fields/count",
         "expected int32, found bool true (in the prefab instance at " + text + ": /objects/1/prefab)"},
        {"override of a missing child", WithSecondObject(R"({"prefab": "Ring", "overrides": [{"path": "Rope"}]})"),
         text, "/objects/1/overrides/0/path", "no object 'Rope' under 'Ring'"},
        {"misspelt object key", WithSecondObject(R"({"name": "Bad", "postion": [0, 0, 0]})"), text,
         "/objects/1/postion", "unknown key 'postion'"},
        {"key of an instance on a plain object", WithSecondObject(R"({"name": "Bad", "overrides": []})"), text,
         "/objects/1/overrides", "unknown key 'overrides'"},
        {"component key on a property override",
         WithSecondObject(R"({"prefab": "Ring", "overrides": [{"name": "R", "fields": {}}]})"), text,
         "/objects/1/overrides/0/fields", "unknown key 'fields'"},
        {"dangling reference inside a prefab", WithSecondObject(R"({"prefab": "BadRef"})"), "prefabs/BadRef.json",
         "/components/0/fields/target",
         "dangling reference 'Nope': no object 'Nope' under 'B' (in the prefab instance at " + text +
             ": /objects/1/prefab)"},
        {"scene with more objects than a list may hold", R"({"objects": )" + ArrayOf(R"({"name": "A"})", 10001) + "}",
         text, "/objects", "10001 elements are more than the bound of 10000 for 'objects'"},
        {"object with more children than a list may hold",
         WithSecondObject(R"({"name": "Bad", "children": )" + ArrayOf(R"({"name": "C"})", 10001) + "}"), text,
         "/objects/1/children", "10001 elements are more than the bound of 10000 for 'children'"},
        {"object with more components than a list may hold",
         WithSecondObject(R"({"name": "Bad", "components": )" + ArrayOf(R"({"type": "Test.Probe"})", 10001) + "}"),
         text, "/objects/1/components", "10001 elements are more than the bound of 10000 for 'components'"},
        {"ambiguous reference", WithSecondObject(R"({"name": "Fine", "components": [
             {"type": "Test.Probe", "fields": {"target": "Fine"}}]})"),
         text, fields + "/target", "2 objects named 'Fine'"},
    };
    for (const BrokenCase& c : cases) {
        SCOPED_TRACE(c.what);
        source.AddSceneText("Broken", c.scene);

        engine::Scene scene("Broken", 0);
        // Building directly lets the exception reach the test, so its file, path and problem can
        // be checked one by one.
        tests::ExpectContentError([&] { source.BuildScene("Broken", scene); }, c.file, c.jsonPath, c.problem);
        // Even the valid first object must be absent: a build either adds the whole scene or
        // nothing.
        EXPECT_EQ(scene.RootCount(), 0u);

        // A new capture for each case keeps a message logged by an earlier one from satisfying
        // this check.
        engine::log::Capture capture;
        engine::Engine engine;
        engine.SetSceneSource(&source);
        auto load = engine.RequestLoadScene("Broken");
        engine.Frame(kFrame);
        // Through the engine the same error does not escape from Frame. The load ends as done but
        // not succeeded, the scene does not exist, and the problem goes to the log.
        EXPECT_TRUE(load->IsDone());
        EXPECT_FALSE(load->Succeeded());
        EXPECT_EQ(engine.GetSceneByName("Broken"), nullptr);
        EXPECT_TRUE(capture.Contains(c.problem));
        // The count covers the cases so far, and the valid object's Probe would have raised it had
        // a broken scene gone live.
        EXPECT_EQ(Probe::awakeCount, 0);
    }
}

TEST_F(ContentTest, BuildListNamesScenesInOrderAndItsErrorsNameTheEntry) {
    // Only First.json is written below, so the second entry points at a file that does not exist.
    folder.Write("build.json", R"({"scenes": [{"name": "First", "path": "scenes/First.json"},
                                              {"name": "Second", "path": "scenes/Second.json"}]})");
    folder.Write("scenes/First.json", R"({"objects": [{"name": "A"}]})");
    // This source has to be constructed after build.json is written. It is accepted although
    // Second.json is missing, because a scene's file is needed only when that scene is built.
    ContentSource built(folder.root, registry, resources);
    EXPECT_EQ(built.BuildScenes(), (std::vector<std::string>{"First", "Second"}));
    engine::Scene first("First", 0);
    built.BuildScene("First", first);
    EXPECT_EQ(first.RootCount(), 1u);
    engine::Scene second("Second", 1);
    try {
        built.BuildScene("Second", second);
        ADD_FAILURE() << "no error";
    } catch (const ContentError& e) {
        // Compares the whole message: it holds the file and the problem, with no JSON path, as
        // there is no JSON to point into.
        EXPECT_STREQ(e.what(), "scenes/Second.json: file not found");
    }

    // Replaces the earlier list. A path that leaves the folder is refused while the source is
    // being constructed, so the constructor itself is the call expected to throw.
    folder.Write("build.json", R"({"scenes": [{"name": "Up", "path": "../elsewhere.json"}]})");
    tests::ExpectContentError([&] { ContentSource climbing(folder.root, registry, resources); }, "build.json",
                              "/scenes/0/path", "'..'");
}

TEST_F(ContentTest, InstantiateBuildsAPrefabIntoTheLiveSceneOrAddsNothing) {
    // The child Y is valid and comes before the missing prefab, so a build that attached objects
    // as it went would leave some behind.
    folder.Write("prefabs/Broken.json", R"({"name": "X", "children": [{"name": "Y"}, {"prefab": "Gone"}]})");
    engine::Engine engine;
    engine::Scene& live = engine.CreateScene("Live");
    Object& holder = live.CreateObject("Holder");

    Object& ring = source.Instantiate("Ring", &holder);
    EXPECT_EQ(ring.Parent(), &holder);
    // The ring and its Hook each have a Probe, and both have woken by the time Instantiate
    // returns, with no frame run.
    EXPECT_EQ(Probe::awakeCount, 2);  // live at once
    EXPECT_EQ(ring.GetComponent<Probe>()->targetAtAwake, "Hook");

    // Without a parent the instance becomes a root of the live scene, next to Holder, which makes
    // two roots.
    Object& loose = source.Instantiate("Ring");
    EXPECT_EQ(loose.GetScene(), &live);
    EXPECT_EQ(live.RootCount(), 2u);

    // One failure has a parent and the other has none, so the counts below check that neither the
    // holder nor the scene's roots gained anything.
    EXPECT_THROW(source.Instantiate("Broken", &holder), ContentError);
    EXPECT_THROW(source.Instantiate("../Ring"), ContentError);
    EXPECT_EQ(holder.ChildCount(), 1u);
    EXPECT_EQ(live.RootCount(), 2u);
    // Two good instances with two Probes each; the failed calls woke none.
    EXPECT_EQ(Probe::awakeCount, 4);
}

TEST_F(ContentTest, ScenesBuildWithoutAnEngine) {
    source.AddSceneText("Plain", R"({"objects": [{"name": "A", "components": [
        {"type": "Test.Probe", "fields": {"target": "B"}}]}, {"name": "B"}]})");
    engine::Scene scene("Plain", 0);
    source.BuildScene("Plain", scene);
    ASSERT_EQ(scene.RootCount(), 2u);
    EXPECT_EQ(scene.RootAt(0).Name(), "A");
    // B comes after A in the text, so the forward reference was resolved by BuildScene itself,
    // without an engine.
    EXPECT_EQ(scene.RootAt(0).GetComponent<Probe>()->target.Get(), &scene.RootAt(1));
    EXPECT_EQ(scene.RootAt(1).GetScene(), &scene);
    // Building sets fields and references but wakes nothing. With no engine running the scene,
    // Awake is not called.
    EXPECT_EQ(Probe::awakeCount, 0);
}

}  // namespace
