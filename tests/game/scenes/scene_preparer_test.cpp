// Executors run at their chosen moment; scene preparation removes what a preparer names.

#include "game/scenes/scene_preparer.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "game/framework/executor.h"
#include "tests/game/scenes/stack_fixture.h"

namespace {

using namespace stack_testing;
using Core::ExecuteTimeType;
using Core::SceneUtilities;

// The moment goes in through the constructor, so it is in place before the component can be set
// up. AddComponent acts on an object that is already active, and a field assigned after it could
// miss Awake.
class CountingExecutor : public Core::TimeBasedExecutor {
public:
    explicit CountingExecutor(ExecuteTimeType moment) { executeTime = moment; }
    void Execute() override { ++runs; }
    int runs = 0;
};

class FakeInputModule : public engine::Component {};
class FakeEventSystem : public engine::Component {};

TEST(TimeBasedExecutor, RunsExecuteAtItsMomentOnly) {
    engine::log::SetPrinting(false);
    // Set up, two frames, disabled, enabled again, one more frame.
    const std::vector<std::pair<ExecuteTimeType, int>> cases = {
        {ExecuteTimeType::None, 0},   {ExecuteTimeType::Awake, 1},   {ExecuteTimeType::Start, 1},
        {ExecuteTimeType::Enable, 2}, {ExecuteTimeType::Disable, 1}, {ExecuteTimeType::Update, 3},
    };
    // Enable counts 2, once at set-up and once when the object is switched back on. Disable counts
    // 1, from the SetActive(false). Update counts 3, two frames before the switch and one after.
    // Awake and Start stay at 1 because switching back on does not repeat them.
    for (const auto& [moment, expected] : cases) {
        // A new engine per case, so no executor of an earlier moment is still running. The count
        // is read while the engine lives, so nothing that happens on its teardown is in it.
        engine::Engine engine;
        engine.CreateScene("Main");
        engine::Object& object = engine.CreateObject("Executor");
        CountingExecutor& executor = object.AddComponent<CountingExecutor>(moment);
        engine.Frames(2, kFrame);
        object.SetActive(false);
        object.SetActive(true);
        engine.Frame(kFrame);
        // One expectation serves all cases, so the moment's number is printed to tell which one
        // failed.
        EXPECT_EQ(executor.runs, expected) << static_cast<int>(moment);
        EXPECT_EQ(executor.IsExecuteTimeNone(), moment == ExecuteTimeType::None);
    }
    engine::log::SetPrinting(true);
}

class ScenePreparation : public StackTest {
protected:
    // The base constructor has already built the engine and reset the kinds to their defaults.
    // Only then can the scene be created and the two kinds be replaced by the fakes.
    ScenePreparation() : scene(engine.CreateScene("Level")) {
        auto& kinds = Core::ScenePreparationKinds::Current();
        kinds.inputModules = Core::KindOf<FakeInputModule>();
        kinds.eventSystems = Core::KindOf<FakeEventSystem>();
    }
    // Creates a root object and lets the caller fill it. Creation order is the order that Roots()
    // reports, so the expected lists follow the order of these calls.
    engine::Object& With(const std::string& name, auto add) {
        engine::Object& object = scene.CreateObject(name);
        add(object);
        return object;
    }
    // The scene's root names after the frame's destroys.
    std::vector<std::string> Roots() {
        Step();
        std::vector<std::string> names;
        for (engine::Object* root : scene.RootObjects()) names.push_back(root->Name());
        return names;
    }
    // Only the three flags are set and executeTime keeps its default. The tests therefore start
    // the cleaning themselves, through Execute or ScenePreparerUtility::Prepare.
    Core::ScenePreparer& AddPreparer(bool cameras, bool lights, bool input) {
        engine::Object& object = scene.CreateObject("Preparer");
        auto& preparer = object.AddComponent<Core::ScenePreparer>();
        preparer.cleanCamera = cameras;
        preparer.cleanLights = lights;
        preparer.cleanInputModules = input;
        return preparer;
    }
    // One root for each thing that can be removed, plus Ground, which carries no component and so
    // has to survive every clean-up. EventSystem holds both fake kinds on one object, so it goes
    // as a whole.
    void AddTheUsualObjects() {
        With("Camera", [](engine::Object& o) { o.AddComponent<engine::render::Camera>(); });
        With("Light", [](engine::Object& o) { o.AddComponent<engine::render::DirectionalLight>(); });
        With("EventSystem", [](engine::Object& o) {
            o.AddComponent<FakeEventSystem>();
            o.AddComponent<FakeInputModule>();
        });
        With("Ground", [](engine::Object&) {});
    }
    engine::Scene& scene;
};

using Names = std::vector<std::string>;

TEST_F(ScenePreparation, ASceneWithoutAPreparerIsLeftAsItIs) {
    AddTheUsualObjects();
    Core::ScenePreparerUtility::Clean(scene);
    EXPECT_EQ(Roots(), (Names{"Camera", "Light", "EventSystem", "Ground"}));
}

TEST_F(ScenePreparation, APreparerWithEveryFlagOffRemovesNothing) {
    AddTheUsualObjects();
    AddPreparer(false, false, false).Execute();
    EXPECT_EQ(Roots(), (Names{"Camera", "Light", "EventSystem", "Ground", "Preparer"}));
}

TEST_F(ScenePreparation, EachFlagRemovesTheObjectsThatCarryItsComponentsWithTheirChildren) {
    AddTheUsualObjects();
    engine::Object& rig = With("Rig", [](engine::Object&) {});
    // Rig only has a camera below it, so it loses Lens and stays. Holder carries the camera
    // itself, so it goes and takes Passenger along.
    rig.CreateChild("Lens").AddComponent<engine::render::Camera>();
    engine::Object& holder = With("Holder", [](engine::Object&) {});
    holder.AddComponent<engine::render::Camera>();
    holder.CreateChild("Passenger");
    AddPreparer(true, false, false).Execute();
    EXPECT_EQ(Roots(), (Names{"Light", "EventSystem", "Ground", "Rig", "Preparer"}));
    EXPECT_EQ(rig.ChildCount(), 0u) << "only the object that carries the camera goes";

    AddPreparer(false, true, true);  // a second preparer: the first one's flags count
    // Prepare uses the first preparer, which only cleans cameras, and none are left. Had the
    // second one's flags been used, Light and EventSystem would be missing from the list below.
    Core::ScenePreparerUtility::Prepare(scene);
    EXPECT_EQ(Roots(), (Names{"Light", "EventSystem", "Ground", "Rig", "Preparer", "Preparer"}));
}

TEST_F(ScenePreparation, ACameraOnAnInactiveObjectIsNotFoundAndStays) {
    engine::Object& off = With("OffCamera", [](engine::Object& o) { o.AddComponent<engine::render::Camera>(); });
    // All three flags are on, yet the search passes over inactive objects, so the camera is still
    // there afterwards.
    off.SetActive(false);
    AddPreparer(true, true, true).Execute();
    EXPECT_EQ(Roots(), (Names{"OffCamera", "Preparer"}));
}

TEST_F(ScenePreparation, APreparerOnACameraRemovesItselfWithIt) {
    AddTheUsualObjects();
    // The preparer sits on an object that its own flag selects, so Execute asks for the removal of
    // its own owner.
    scene.FindRoot("Camera")->AddComponent<Core::ScenePreparer>().cleanCamera = true;
    SceneUtilities::FindComponentInScene<Core::ScenePreparer>(scene)->Execute();
    EXPECT_EQ(Roots(), (Names{"Light", "EventSystem", "Ground"}));
}

TEST_F(ScenePreparation, TheFixedCleanUpPerSceneType) {
    // What is left for each type: Core loses camera and light, Environment the camera, UI all
    // three, Level the light and Loader nothing. No preparer is involved.
    const std::vector<std::pair<Core::SceneType, Names>> cases = {
        {Core::SceneType::Core, {"EventSystem", "Ground"}},
        {Core::SceneType::Environment, {"Light", "EventSystem", "Ground"}},
        {Core::SceneType::UI, {"Ground"}},
        {Core::SceneType::Level, {"Camera", "EventSystem", "Ground"}},
        {Core::SceneType::Loader, {"Camera", "Light", "EventSystem", "Ground"}},
    };
    for (const auto& [type, left] : cases) {
        // The cases share one scene, so the survivors of the last case are destroyed and stepped
        // away first. Otherwise Ground would be listed twice from the second case on.
        for (engine::Object* root : scene.RootObjects()) engine::Destroy(*root);
        Step();
        AddTheUsualObjects();
        SceneUtilities::PrepareScene(scene, type);
        EXPECT_EQ(Roots(), left) << static_cast<int>(type);
    }
}

TEST_F(ScenePreparation, APreparerInContentCleansItsSceneWhenItIsSetUp) {
    AddScene("Prepared",
             Json::array({
                 {{"name", "EditorCamera"}, {"components", {{{"type", "Engine.Camera"}}}}},
                 {{"name", "Preparer"},
                  {"components",
                   {{{"type", "Core.ScenePreparer"}, {"fields", {{"executeTime", "Awake"}, {"cleanCamera", true}}}}}}},
             }));
    engine.RequestLoadScene("Prepared");
    // Nothing here calls Execute: the preparer runs at its own Awake while the scene is being set
    // up, and the camera is gone by the end of these frames.
    Step(2);
    engine::Scene* prepared = engine.GetSceneByName("Prepared");
    ASSERT_NE(prepared, nullptr) << capture.Texts().back();
    ASSERT_EQ(prepared->RootCount(), 1u);
    EXPECT_EQ(prepared->RootAt(0).Name(), "Preparer");
}

TEST_F(ScenePreparation, FindingListsEveryComponentOfTheKindInRootAndChildOrder) {
    engine::Object& a = With("A", [](engine::Object& o) { o.AddComponent<FakeInputModule>(); });
    // A1 is created before B and expected before it: a root's children are listed before the next
    // root.
    a.CreateChild("A1").AddComponent<FakeInputModule>();
    With("B", [](engine::Object& o) { o.AddComponent<FakeInputModule>(); });
    const auto found = SceneUtilities::FindComponentsInScene<FakeInputModule>(scene);
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0]->Owner().Name(), "A");
    EXPECT_EQ(found[1]->Owner().Name(), "A1");
    EXPECT_EQ(found[2]->Owner().Name(), "B");
    // The single search gives the first entry of the full list, and null when the scene has no
    // such component.
    EXPECT_EQ(SceneUtilities::FindComponentInScene<FakeInputModule>(scene), found[0]);
    EXPECT_EQ(SceneUtilities::FindComponentInScene<FakeEventSystem>(scene), nullptr);
}

}  // namespace
