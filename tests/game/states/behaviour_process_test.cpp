/*
 * Runs small recording behaviours under a BehaviourProcessor and a StateManager and compares the
 * order of their life moments. Each moment is pushed to one journal that all tests share, so the
 * fixture clears it at the start and tests clear it again before the step they look at.
 * CreateBehaviour makes the first behaviour on a child object, ChangeBehaviour replaces it, and
 * the replaced object stays until an engine frame has run. Many checks therefore come in pairs,
 * one before the frame and one after it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "game/states/behaviour_process.h"

namespace {

using namespace Core;
using Journal = std::vector<std::string>;

Journal& Log() {
    static Journal journal;
    return journal;
}

// Writes every moment of its life to the journal, as "<label>.<moment>".
template <class Base>
class Recording : public Base {
public:
    // The overrides do not call the base versions, so a behaviour under test does nothing but
    // record. As Base is a parameter, the same recorder serves plain behaviours and states.
    void InitState() override { Add("InitState"); }
    void OnEnter() override { Add("OnEnter"); }
    void OnExit() override { Add("OnExit"); }
    void ConnectSignals() override { Add("ConnectSignals"); }
    void DisconnectSignals() override { Add("DisconnectSignals"); }

protected:
    virtual const char* Label() const = 0;
    void Add(const char* moment) { Log().push_back(std::string(Label()) + "." + moment); }
};

class StepA : public Recording<BehaviourProcess> {
    const char* Label() const override { return "A"; }
};
class StepB : public Recording<BehaviourProcess> {
    const char* Label() const override { return "B"; }
};

// A valid component that does not derive from BehaviourProcess, used as a type the processor has
// to refuse.
class NotABehaviour : public engine::Component {};

// Exposes the protected create-by-type.
class Processor : public BehaviourProcessor {
public:
    using BehaviourProcessor::CreateBehaviour;
};

class Done : public Recording<State> {
    const char* Label() const override { return "Done"; }
};
class Idle : public Recording<State> {
public:
    // The change is asked for from inside the state, so it has to find its way to the manager that
    // runs the state.
    void Finish() { ChangeBehaviour<Done>(); }
    const char* Label() const override { return "Idle"; }
};

class Machine : public StateManager {
public:
    // Only the type is returned; the manager makes the instance itself when its first frame comes.
    BehaviourType GetStartState() const override { return BehaviourType::Of<Idle>(); }
};

// Every test gets an engine of its own, which owns the scene and the processor; the raw pointers
// are valid only as long as it keeps those objects. Log printing is global, so the destructor
// turns it back on.
struct BehaviourTest : ::testing::Test {
    BehaviourTest() {
        engine::log::SetPrinting(false);
        Log().clear();
        scene = &engine.CreateScene("Main");
        processor = &scene->CreateObject("Flow").AddComponent<Processor>();
    }
    ~BehaviourTest() override { engine::log::SetPrinting(true); }

    size_t ChildCount() const { return processor->Owner().ChildCount(); }

    engine::Engine engine;
    engine::Scene* scene = nullptr;
    Processor* processor = nullptr;
};

TEST_F(BehaviourTest, CreateMakesANamedChildAtTheOriginAndRunsItsMomentsInOrder) {
    // The parent is moved away from the world origin so that the position check means something: a
    // child placed at world zero would have the local position (-5, 0, 0), not zero.
    processor->Owner().SetPosition({5, 0, 0});
    StepA& a = processor->CreateBehaviour<StepA>();

    EXPECT_EQ(Log(), (Journal{"A.InitState", "A.OnEnter", "A.ConnectSignals"}));
    EXPECT_EQ(processor->currentBehaviour.Get(), &a);
    EXPECT_EQ(a.BehaviourProcessor.Get(), processor);
    ASSERT_EQ(ChildCount(), 1u);
    EXPECT_EQ(a.Owner().Name(), "StepA");
    EXPECT_EQ(a.Owner().Parent(), &processor->Owner());
    EXPECT_EQ(a.Owner().LocalPosition(), engine::Vec3(0.0f));
}

TEST_F(BehaviourTest, ChangeExitsTheOldBeforeTheNewEntersAndTheOldObjectGoesAtTheEndOfTheFrame) {
    StepA& a = processor->CreateBehaviour<StepA>();
    // The reference reads as null once the object is destroyed, so it can be tested after the
    // frame, when a plain pointer would dangle.
    engine::Ref<engine::Object> oldObject = &a.Owner();
    Log().clear();

    StepB& b = processor->ChangeBehaviour<StepB>();
    EXPECT_EQ(Log(), (Journal{"A.OnExit", "A.DisconnectSignals", "B.InitState", "B.OnEnter", "B.ConnectSignals"}));
    EXPECT_EQ(b.BehaviourProcessor.Get(), processor) << "SetProcessor comes before InitState";
    EXPECT_EQ(processor->currentBehaviour.Get(), &b);
    EXPECT_EQ(ChildCount(), 2u) << "both objects live side by side until the end of the frame";

    Log().clear();
    // The end of this frame carries out the pending destruction of the old object.
    engine.Frame(1.0f / 60.0f);
    EXPECT_FALSE(oldObject);
    EXPECT_EQ(ChildCount(), 1u);
    EXPECT_EQ(Log(), (Journal{"A.DisconnectSignals"})) << "the destruction handler disconnects once more";
}

TEST_F(BehaviourTest, ChangeToTheSameClassMakesAFreshBehaviour) {
    StepA& first = processor->CreateBehaviour<StepA>();
    StepA& second = processor->ChangeBehaviour<StepA>();
    EXPECT_NE(&first, &second);
    // The first behaviour can still be read here because its object is only marked; after the next
    // frame the reference is dead.
    EXPECT_TRUE(first.IsDestroyPending());
    EXPECT_EQ(processor->currentBehaviour.Get(), &second);
    engine.Frame(1.0f / 60.0f);
    EXPECT_EQ(ChildCount(), 1u);
}

TEST_F(BehaviourTest, DestroyingTheProcessorExitsItsCurrentBehaviourOnce) {
    processor->CreateBehaviour<StepA>();
    Log().clear();
    engine.Destroy(processor->Owner());
    engine.Frame(1.0f / 60.0f);
    // The child's own destruction handler runs first (children go before parents).
    EXPECT_EQ(Log(), (Journal{"A.DisconnectSignals", "A.OnExit", "A.DisconnectSignals"}));
}

TEST_F(BehaviourTest, ChangeWithoutACurrentBehaviourFailsAndMakesNothing) {
    try {
        processor->ChangeBehaviour<StepA>();
        // FAIL returns from the test instead of throwing, so the catch below cannot swallow it.
        FAIL() << "expected a BehaviourError";
    } catch (const BehaviourError& e) {
        EXPECT_NE(std::string(e.what()).find("no current behaviour"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("'Flow'"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(Log().empty());
    // The refusal comes before an object is made, so there is no child to clean up even without
    // running a frame.
    EXPECT_EQ(ChildCount(), 0u);
}

TEST_F(BehaviourTest, AClassThatIsNotABehaviourOrAStateOutsideAStateManagerFailsAndLeavesTheCurrentOne) {
    StepA& a = processor->CreateBehaviour<StepA>();
    struct Case {
        BehaviourType type;
        const char* fragment;
    };
    // The type is known only at run time here, so the compiler cannot reject it. Idle is a proper
    // State, but this processor is not a StateManager, which is the second reason to refuse.
    for (const Case& c : {Case{BehaviourType::Of<NotABehaviour>(), "is not a behaviour"},
                          Case{BehaviourType::Of<Idle>(), "runs only under a StateManager"}}) {
        SCOPED_TRACE(c.type.Name());
        Log().clear();
        try {
            processor->CreateBehaviour(c.type);
            FAIL() << "expected a BehaviourError";
        } catch (const BehaviourError& e) {
            EXPECT_NE(std::string(e.what()).find(c.fragment), std::string::npos) << e.what();
        }
        // The check for a valid type has to come before the current behaviour is exited, otherwise
        // a refused change would leave the processor with nothing running.
        EXPECT_EQ(processor->currentBehaviour.Get(), &a);
        EXPECT_TRUE(Log().empty()) << "a refused behaviour runs no moment";
    }
    engine.Frame(1.0f / 60.0f);
    EXPECT_EQ(ChildCount(), 1u) << "the refused objects are removed";
}

TEST_F(BehaviourTest, StateManagerCreatesItsStartStateOnItsFirstFrameAndStatesChangeThroughIt) {
    Machine& machine = scene->CreateObject("Machine").AddComponent<Machine>();
    // Adding the component creates no state yet, so code that runs before the manager's first
    // frame must expect an empty current behaviour.
    EXPECT_FALSE(machine.currentBehaviour);
    engine.Frame(1.0f / 60.0f);
    auto* idle = dynamic_cast<Idle*>(machine.currentBehaviour.Get());
    ASSERT_NE(idle, nullptr);
    EXPECT_EQ(idle->StateManager(), &machine);

    Log().clear();
    idle->Finish();
    EXPECT_EQ(Log(), (Journal{"Idle.OnExit", "Idle.DisconnectSignals", "Done.InitState", "Done.OnEnter",
                              "Done.ConnectSignals"}));
    Log().clear();
    // This frame removes the Idle object. A plain behaviour would log a second DisconnectSignals
    // at this point, a State logs nothing.
    engine.Frame(1.0f / 60.0f);
    EXPECT_TRUE(Log().empty()) << "a State has no destruction handler";
}

}  // namespace
