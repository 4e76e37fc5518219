/*
 * Drives an Engine by hand, one Frame call at a time, and checks which component callbacks ran and
 * in what order. Recorder components write entries such as "a.Awake" to a Journal, and Take hands
 * back what was written since the previous Take, so a test acts, takes and compares the exact
 * list. The scene tests register builder lambdas in a table that the engine calls when it applies
 * a load request inside Frame. The last tests leave callbacks aside and check world poses and
 * angle conversion.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "recorder.h"

using engine::Engine;
using engine::Object;
using testing_support::Journal;
using testing_support::Recorder;
using Entries = std::vector<std::string>;

namespace {

// Shorter than the 0.02 s physics step, so a first frame of this length runs Update and LateUpdate
// but no FixedUpdate. Expected lists below depend on that.
constexpr float kFrame = 1.0f / 60.0f;

// Builds scenes from a table of lambdas, standing in for the content loader.
class TableSource : public engine::SceneSource {
public:
    using Builder = std::function<void(engine::Scene&)>;
    // Name and builder go in at the same index, which BuildScene relies on. The position also
    // serves as the scene's build index: a name added second gets 1.
    void Add(std::string name, Builder builder) {
        _names.push_back(name);
        _builders.push_back(std::move(builder));
    }
    const std::vector<std::string>& BuildScenes() const override { return _names; }
    // Runs the first builder whose name matches, so a duplicate added later is never reached, and
    // an unknown name leaves the scene empty without an error. An exception from the builder
    // passes straight to the caller.
    void BuildScene(const std::string& name, engine::Scene& scene) override {
        for (size_t i = 0; i < _names.size(); ++i)
            if (_names[i] == name) return _builders[i](scene);
    }

private:
    std::vector<std::string> _names;
    std::vector<Builder> _builders;
};

struct LifecycleTest : ::testing::Test {
    Journal journal;  // outlives the engine, whose teardown still records OnDisable and OnDestroy
    Engine engine;
};

// Runs one scene through a table of steps. Each step starts from the state the previous one left,
// so steps can't be reordered or removed alone; taking the journal after each one keeps its
// entries apart from the next step's.
TEST_F(LifecycleTest, CallbackOrderAcrossActivateDeactivateAndDestroy) {
    struct Step {
        const char* what;
        std::function<void(LifecycleTest&, Object&)> act;
        Entries expected;
    };
    // Set only after the table is built, which works because the steps receive the object as an
    // argument instead of reading this pointer.
    Object* object = nullptr;
    Object* child = nullptr;
    const std::vector<Step> steps = {
        {"add to an active object runs Awake and OnEnable inside the add",
         [&](LifecycleTest& t, Object& o) {
             o.AddComponent<Recorder>(t.journal, "a");
             child = &o.CreateChild("child");
             child->AddComponent<Recorder>(t.journal, "c");
         },
         {"a.Awake", "a.OnEnable", "c.Awake", "c.OnEnable"}},
        {"first frame starts both before any update",
         [](LifecycleTest& t, Object&) { t.engine.Frame(kFrame); },
         {"a.Start", "c.Start"}},
        {"deactivating the parent disables the subtree, parent first",
         [](LifecycleTest&, Object& o) { o.SetActive(false); },
         {"a.OnDisable", "c.OnDisable"}},
        {"a component added to an inactive object waits for activation",
         [](LifecycleTest& t, Object& o) { o.AddComponent<Recorder>(t.journal, "late"); },
         {}},
        {"reactivating enables again and wakes the late one",
         [](LifecycleTest&, Object& o) { o.SetActive(true); },
         {"a.OnEnable", "late.Awake", "late.OnEnable", "c.OnEnable"}},
        {"Start runs once only, also after re-enabling",
         [](LifecycleTest& t, Object&) { t.engine.Frame(kFrame); },
         {"late.Start"}},
        {"destroy is deferred to the end of the frame: OnDisable, then OnDestroy children first",
         [](LifecycleTest& t, Object& o) {
             t.engine.Destroy(o);
             // A marker between the call and the frame: had Destroy run callbacks at once, their
             // entries would come before it.
             t.journal.Add("after Destroy call");
             t.engine.Frame(kFrame);
         },
         {"after Destroy call", "a.OnDisable", "late.OnDisable", "c.OnDisable", "c.OnDestroy", "a.OnDestroy",
          "late.OnDestroy"}},
    };
    object = &engine.CreateObject("root");
    for (const Step& step : steps) {
        step.act(*this, *object);
        EXPECT_EQ(journal.Take(), step.expected) << step.what;
    }
}

// The Recorder's per-frame flag makes it write the update callbacks too; without it only the
// one-time and enable or disable callbacks appear.
TEST_F(LifecycleTest, PerFrameOrderIsStartFixedUpdateLate) {
    Object& o = engine.CreateObject("o");
    o.AddComponent<Recorder>(journal, "r", /*perFrame=*/true);
    // Drops the Awake and OnEnable entries that AddComponent has just written, so the next list
    // holds the frame's entries alone.
    journal.Take();
    engine.Frame(0.02f);  // exactly one physics step
    EXPECT_EQ(journal.Take(), (Entries{"r.Start", "r.FixedUpdate", "r.Update", "r.LateUpdate"}));
    // The 0.01 s is carried over, not lost. Without the carry, the 0.03 s frame that follows would
    // yield one step instead of two.
    engine.Frame(0.01f);  // not enough for a step
    EXPECT_EQ(journal.Take(), (Entries{"r.Update", "r.LateUpdate"}));
    engine.Frame(0.03f);  // 0.04 accumulated: two steps
    EXPECT_EQ(journal.Take(), (Entries{"r.FixedUpdate", "r.FixedUpdate", "r.Update", "r.LateUpdate"}));
}

TEST_F(LifecycleTest, DisabledComponentIsAwakenedButNotEnabledOrStarted) {
    Object& o = engine.CreateObject("o");
    auto& r = o.AddComponent<Recorder>(journal, "r", true);
    // The component was enabled inside the add, so this runs OnDisable at once. The frame after it
    // adds nothing: Start waits for a frame in which the component is enabled.
    r.SetEnabled(false);
    engine.Frame(kFrame);
    EXPECT_EQ(journal.Take(), (Entries{"r.Awake", "r.OnEnable", "r.OnDisable"}));
    r.SetEnabled(true);
    // With the earlier 1/60 s this makes about 0.0367 s, enough for one physics step but not two,
    // hence the single FixedUpdate.
    engine.Frame(0.02f);
    EXPECT_EQ(journal.Take(), (Entries{"r.OnEnable", "r.Start", "r.FixedUpdate", "r.Update", "r.LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyedObjectGetsNoFurtherUpdatesInTheSameFrame) {
    struct Killer : engine::Component {
        Object* victim = nullptr;
        void Update() override { engine::Destroy(*victim); }
    };
    // The killer is created first and updates first. By then the victim has had its Start, and the
    // pending destruction keeps its Update and LateUpdate from running, though OnDisable and
    // OnDestroy still come at the end of this same frame.
    Object& killer = engine.CreateObject("killer");
    Object& victim = engine.CreateObject("victim");
    killer.AddComponent<Killer>().victim = &victim;
    victim.AddComponent<Recorder>(journal, "v", true);
    journal.Take();
    engine.Frame(kFrame);
    EXPECT_EQ(journal.Take(), (Entries{"v.Start", "v.OnDisable", "v.OnDestroy"}));
}

TEST_F(LifecycleTest, RefReadsNullOnceTheTargetIsDestroyed) {
    Object& o = engine.CreateObject("o");
    auto& r = o.AddComponent<Recorder>(journal, "r");
    engine::Ref<Object> objectRef(o);
    engine::Ref<Recorder> componentRef(r);
    // A handle converted to the base type follows the same target, so it must turn null together
    // with the one it came from.
    engine::Ref<engine::Component> baseRef = componentRef;
    engine.Destroy(o);
    EXPECT_TRUE(objectRef) << "destruction is deferred to the end of the frame";
    EXPECT_TRUE(objectRef->IsDestroyPending());
    engine.Frame(kFrame);
    EXPECT_FALSE(objectRef);
    EXPECT_FALSE(componentRef);
    EXPECT_FALSE(baseRef);
    EXPECT_EQ(componentRef.Get(), nullptr);
    // Get reports a dead target as nullptr, while the arrow operator throws, so a stale handle
    // can't be used to reach freed memory.
    EXPECT_THROW(componentRef->Enabled(), engine::NullRefError);
    // A new object in the freed slot is not reachable through the old handle.
    Object& fresh = engine.CreateObject("fresh");
    EXPECT_FALSE(objectRef);
    EXPECT_NE(engine::Ref<Object>(fresh), objectRef);
}

TEST_F(LifecycleTest, DestroyingAComponentLeavesItsObject) {
    Object& o = engine.CreateObject("o");
    auto& a = o.AddComponent<Recorder>(journal, "a");
    o.AddComponent<Recorder>(journal, "b");
    // Lets both components have their Start now, so that the list after the destruction shows only
    // what destroying causes.
    engine.Frame(kFrame);
    journal.Take();
    engine.Destroy(a);
    // The second request must not queue the component again: the list below has one OnDisable and
    // one OnDestroy.
    engine.Destroy(a);  // twice is harmless
    engine.Frame(kFrame);
    EXPECT_EQ(journal.Take(), (Entries{"a.OnDisable", "a.OnDestroy"}));
    EXPECT_EQ(o.ComponentCount(), 1u);
}

TEST_F(LifecycleTest, ExceptionInCallbackIsLoggedWithTheTypeAndTheFrameGoesOn) {
    struct Thrower : engine::Component {
        void Update() override { throw std::runtime_error("boom"); }
    };
    // Has to exist before the frame runs, since it collects the log lines that the checks below
    // read.
    engine::log::Capture capture;
    engine.CreateObject("t").AddComponent<Thrower>();
    // Added after the thrower, so its Update and LateUpdate entries show that the frame carried on
    // past the exception.
    engine.CreateObject("r").AddComponent<Recorder>(journal, "r", true);
    journal.Take();
    engine.Frame(kFrame);
    EXPECT_EQ(journal.Take(), (Entries{"r.Start", "r.Update", "r.LateUpdate"}));
    // An assertion that stops the test, because the failure message below indexes the first
    // captured line.
    ASSERT_EQ(capture.Count(engine::log::Level::Error), 1);
    EXPECT_TRUE(capture.Contains("Thrower.Update: boom")) << capture.Lines()[0].text;
}

TEST(SceneLifecycle, LoadAndUnloadAreAppliedAtTheNextFrameInRequestOrder) {
    Journal journal;
    TableSource source;
    Engine engine;
    source.Add("First", [&](engine::Scene& s) { s.CreateObject("x").AddComponent<Recorder>(journal, "first"); });
    source.Add("Level", [&](engine::Scene& s) {
        Object& root = s.CreateObject("level");
        root.AddComponent<Recorder>(journal, "level");
        Object& hidden = root.CreateChild("hidden");
        // Made inactive before its Recorder is added, so that component never gets Awake and no
        // "hidden" entry appears in the lists below.
        hidden.SetActive(false);
        hidden.AddComponent<Recorder>(journal, "hidden");
    });
    engine.SetSceneSource(&source);

    auto first = engine.RequestLoadScene("First");
    EXPECT_FALSE(first->IsDone());
    EXPECT_EQ(journal.Take(), Entries{}) << "nothing is built during the request";
    engine.Frame(kFrame);
    EXPECT_TRUE(first->IsDone() && first->Succeeded());
    // One frame is enough for the whole way in: the request is applied first, then Start runs for
    // what it loaded.
    EXPECT_EQ(journal.Take(), (Entries{"first.Awake", "first.OnEnable", "first.Start"}));
    EXPECT_EQ(engine.ActiveScene()->Name(), "First");

    // Load then unload in one frame: both apply, in order.
    engine.RequestLoadScene("Level");
    auto unload = engine.RequestUnloadScene("Level");
    engine.Frame(kFrame);
    EXPECT_TRUE(unload->Succeeded());
    // There is no "level.Start": both requests are applied before the frame reaches its Start
    // phase, so the scene is gone by then.
    EXPECT_EQ(journal.Take(), (Entries{"level.Awake", "level.OnEnable", "level.OnDisable", "level.OnDestroy"}));
    EXPECT_EQ(engine.GetSceneByName("Level"), nullptr);

    engine.RequestLoadScene("Level");
    engine.Frame(kFrame);
    journal.Take();
    Object* level = engine.GetSceneByName("Level")->FindRoot("level");
    ASSERT_NE(level, nullptr);
    // "Level" was the second name added to the source, hence index 1.
    EXPECT_EQ(level->GetScene()->BuildIndex(), 1);
    EXPECT_EQ(engine.ActiveScene()->Name(), "First") << "loading does not change the active scene";

    engine.RequestUnloadScene("Level");
    engine.Frame(kFrame);
    EXPECT_EQ(journal.Take(), (Entries{"level.OnDisable", "level.OnDestroy"}))
        << "the inactive child never woke, so it gets no OnDestroy";
}

TEST(SceneLifecycle, UnknownAndUnloadedScenesFailCleanly) {
    Engine engine;
    TableSource source;
    source.Add("Only", [](engine::Scene&) {});
    engine.SetSceneSource(&source);
    engine::log::Capture capture;
    EXPECT_TRUE(engine.IsSceneInBuild("Only"));
    EXPECT_FALSE(engine.IsSceneInBuild("Nope"));
    auto load = engine.RequestLoadScene("Nope");
    // A name missing from the source fails inside the request, with no frame needed. The unload
    // below names a known scene, so its failure is checked only after a frame has applied it.
    EXPECT_TRUE(load->IsDone());
    EXPECT_FALSE(load->Succeeded());
    auto unload = engine.RequestUnloadScene("Only");
    engine.Frame(kFrame);
    EXPECT_FALSE(unload->Succeeded());
    // The capture was already open when IsSceneInBuild("Nope") ran, so a count of one also shows
    // that merely asking logs nothing.
    EXPECT_EQ(capture.Count("Nope"), 1);
    EXPECT_EQ(capture.Count("'Only' is not loaded"), 1);
}

// The builder creates an object before it throws, so there is a half-built scene to discard. The
// exception must not leave Frame: it ends as a failed operation and a log line.
TEST(SceneLifecycle, BrokenSceneLoadsNothingAndLogsTheReason) {
    Engine engine;
    TableSource source;
    source.Add("Broken", [](engine::Scene& s) {
        s.CreateObject("half");
        throw std::runtime_error("scenes/Broken.json: /objects/1: unknown component type 'X'");
    });
    engine.SetSceneSource(&source);
    engine::log::Capture capture;
    auto op = engine.RequestLoadScene("Broken");
    engine.Frame(kFrame);
    EXPECT_FALSE(op->Succeeded());
    EXPECT_TRUE(engine.LoadedScenes().empty());
    EXPECT_TRUE(capture.Contains("unknown component type 'X'"));
}

TEST(SceneLifecycle, RequestsMadeWhileApplyingWaitForTheNextFrame) {
    Journal journal;
    TableSource source;
    Engine engine;
    struct LoadsOnAwake : engine::Component {
        // Awake runs while the engine is applying the load of "First", so this request arrives in
        // the middle of that pass and has to wait for the following frame.
        void Awake() override { engine::Engine::Current().RequestLoadScene("Second"); }
    };
    source.Add("First", [&](engine::Scene& s) { s.CreateObject("loader").AddComponent<LoadsOnAwake>(); });
    source.Add("Second", [&](engine::Scene& s) { s.CreateObject("y").AddComponent<Recorder>(journal, "second"); });
    engine.SetSceneSource(&source);
    engine.RequestLoadScene("First");
    engine.Frame(kFrame);
    EXPECT_EQ(engine.GetSceneByName("Second"), nullptr);
    engine.Frame(kFrame);
    EXPECT_NE(engine.GetSceneByName("Second"), nullptr);
    EXPECT_EQ(journal.Take(), (Entries{"second.Awake", "second.OnEnable", "second.Start"}));
}

TEST(SceneLifecycle, SurvivorsAndMovedObjectsFollowTheirNewScene) {
    Journal journal;
    TableSource source;
    Engine engine;
    source.Add("A", [](engine::Scene&) {});
    engine.SetSceneSource(&source);
    engine.RequestLoadScene("A");
    engine.Frame(kFrame);
    engine::Scene& a = *engine.GetSceneByName("A");
    Object& keep = a.CreateObject("keep");
    keep.AddComponent<Recorder>(journal, "keep");
    Object& child = keep.CreateChild("child");
    // Called on the child, yet the whole tree under "keep" has to survive, which the scene checks
    // on both objects confirm after the unload.
    engine.DontDestroyOnLoad(child);  // marks the root
    Object& moved = engine.CreateScene("Other").CreateObject("moved");
    engine.MoveObjectToScene(moved, a);
    // The move takes effect at once, without a frame. Checks on "moved" and on scene A belong
    // before the unload; after it only the survivors are read.
    EXPECT_EQ(moved.GetScene(), &a);
    engine.RequestUnloadScene("A");
    engine.Frame(kFrame);
    EXPECT_EQ(keep.GetScene(), &engine.PersistentScene());
    EXPECT_EQ(child.GetScene(), &engine.PersistentScene());
    EXPECT_EQ(engine.FindComponent<Recorder>(), keep.GetComponent<Recorder>());
}

TEST(SceneLifecycle, ObjectsReachTheirEngineThroughTheirSceneAndStagedOnesReachNone) {
    Journal journal;
    TableSource source;
    Engine engine;
    const Engine* seenWhileBuilding = nullptr;
    // The lambda runs later, inside Frame, and stores the engine pointer as it stands during the
    // build.
    source.Add("Built", [&](engine::Scene& scene) { seenWhileBuilding = scene.CreateObject("built").GetEngine(); });
    engine.SetSceneSource(&source);
    engine.RequestLoadScene("Built");
    engine.Frame(kFrame);
    EXPECT_EQ(seenWhileBuilding, &engine) << "a loading scene's objects already belong to the engine";
    Object& made = engine.CreateScene("Made").CreateObject("made");
    Object& child = made.CreateChild("child");
    EXPECT_EQ(child.GetEngine(), &engine);
    engine.DontDestroyOnLoad(made);
    EXPECT_EQ(engine.PersistentScene().GetEngine(), &engine);
    // The child was never marked itself; it reaches the engine through the persistent scene its
    // root moved to.
    EXPECT_EQ(&child.AddComponent<Recorder>(journal, "kept").GetEngine(), &engine);

    // A builder's staging scene belongs to no engine: what is added there waits, and destroying
    // one of its objects is left to the scene that holds it.
    engine::Scene staging("staging", -1);
    Object& staged = staging.CreateObject("staged");
    Recorder& waiting = staged.AddComponent<Recorder>(journal, "staged");
    EXPECT_EQ(staging.GetEngine(), nullptr);
    EXPECT_EQ(staged.CreateChild("inner").GetEngine(), nullptr);
    // A component hands out its engine by reference and has no null to return, so it throws where
    // the object's GetEngine gives nullptr.
    EXPECT_THROW(waiting.GetEngine(), std::logic_error);
    engine::Destroy(staged);
    EXPECT_FALSE(staged.IsDestroyPending());
    journal.Take();
    // Moves the staged roots into a live scene. The objects stay the same ones, so "waiting"
    // remains valid, and the postponed Awake and OnEnable run inside this call, with no frame in
    // between.
    engine.GetSceneByName("Built")->TakeRootsFrom(staging);
    EXPECT_EQ(&waiting.GetEngine(), &engine);
    EXPECT_EQ(journal.Take(), (Entries{"staged.Awake", "staged.OnEnable"}));
}

TEST(Transform, ChildFollowsParentAndReparentingKeepsTheWorldPose) {
    Engine engine;
    Object& parent = engine.CreateObject("parent");
    parent.SetPosition({1, 2, 3});
    parent.SetEulerAngles({0, 90, 0});
    parent.SetLocalScale({2, 2, 2});
    Object& child = parent.CreateChild("child");
    child.SetLocalPosition({0, 0, 1});
    // Scale, then rotation, then translation: (0,0,1) doubles to (0,0,2), turns to (2,0,0), and
    // adding (1,2,3) gives (3,2,3).
    const engine::Vec3 world = child.Position();
    EXPECT_NEAR(world.x, 3.0f, 1e-5f);  // +z forward turned 90 degrees about y points to +x
    EXPECT_NEAR(world.y, 2.0f, 1e-5f);
    EXPECT_NEAR(world.z, 3.0f, 1e-5f);
    // Detaching rewrites the local values to hold the world pose: the child's own scale becomes 2,
    // and it now counts as a second root of the active scene.
    child.SetParent(nullptr);
    EXPECT_NEAR(glm::distance(child.Position(), world), 0.0f, 1e-5f);
    EXPECT_NEAR(child.LossyScale().x, 2.0f, 1e-5f);
    EXPECT_EQ(child.Parent(), nullptr);
    EXPECT_EQ(engine.ActiveScene()->RootCount(), 2u);
}

TEST(Transform, EulerConversionRoundTrips) {
    const engine::Vec3 cases[] = {{0, 0, 0}, {10, 20, 30}, {0, 7.2f, 0}, {45, 0, 270}, {350, 180, 5}};
    for (engine::Vec3 degrees : cases) {
        const engine::Quat q = engine::Euler(degrees);
        const engine::Quat back = engine::Euler(engine::ToEuler(q));
        // Compares rotations, not angles, since different angle triples can describe the same
        // rotation. The absolute value is needed because q and -q are also the same rotation, with
        // a dot product of -1.
        EXPECT_NEAR(std::abs(glm::dot(q, back)), 1.0f, 1e-5f) << degrees.x << " " << degrees.y << " " << degrees.z;
    }
}

}  // namespace
