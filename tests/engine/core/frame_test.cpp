// The per-frame passes: which components get FixedUpdate, Update and LateUpdate, in what order,
// while the passes themselves add, enable, disable and destroy components.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "recorder.h"

using engine::Engine;
using engine::Object;
using testing_support::Journal;
using Entries = std::vector<std::string>;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Records the per-frame hooks only and runs an action once from the hook named in `actOn`.
class Probe : public engine::Component {
public:
    // Keeps a pointer to the journal, so the journal must outlive the component. The tests ensure
    // this by declaring the journal before the engine, which is then destroyed first.
    Probe(Journal& journal, std::string label) : _journal(&journal), _label(std::move(label)) {}
    std::string actOn;
    std::function<void()> action;

protected:
    void Start() override { Log("Start"); }
    void FixedUpdate() override { Log("FixedUpdate"); }
    void Update() override { Log("Update"); }
    void LateUpdate() override { Log("LateUpdate"); }

private:
    void Log(const std::string& hook) {
        _journal->Add(_label + "." + hook);
        // The action is taken out of the member before it is called, so it runs once even if the
        // hook comes again, as FixedUpdate does twice in a frame of 0.04. The entry is written
        // first, so whatever the action causes is logged after it.
        if (hook == actOn && action) std::exchange(action, nullptr)();
    }
    Journal* _journal;
    std::string _label;
};

// Each overrides one per-frame hook only, so the engine drops it from the other two passes.
struct FixedOnly : engine::Component {
    int calls = 0;
    void FixedUpdate() override { ++calls; }
};
struct UpdateOnly : engine::Component {
    int calls = 0;
    void Update() override { ++calls; }
};
struct LateOnly : engine::Component {
    int calls = 0;
    void LateUpdate() override { ++calls; }
};

struct FrameTest : ::testing::Test {
    Journal journal;
    Engine engine;

    // A new probe is enabled at once, so the order of these calls is also the enable order.
    Probe& AddProbe(std::string label) { return engine.CreateObject(label).AddComponent<Probe>(journal, label); }
    // Only the Update entries of a frame.
    Entries Updates() {
        Entries out;
        for (const std::string& e : journal.Take())
            if (e.ends_with(".Update")) out.push_back(e);
        return out;
    }
};

TEST_F(FrameTest, UpdatesRunInEnableOrderAndWhatIsEnabledAgainGoesLast) {
    Probe& a = AddProbe("a");
    Probe& b = AddProbe("b");
    Probe& c = AddProbe("c");
    engine.Frame(kFrame);
    EXPECT_EQ(Updates(), (Entries{"a.Update", "b.Update", "c.Update"}));

    // Switching off and on gives up the old place: a, b, c becomes a, c, b.
    b.SetEnabled(false);
    b.SetEnabled(true);
    engine.Frame(kFrame);
    EXPECT_EQ(Updates(), (Entries{"a.Update", "c.Update", "b.Update"}));

    // Switching the whole object has the same effect on its component: a, c, b becomes c, b, a,
    // and without c that leaves b, a.
    a.Owner().SetActive(false);
    a.Owner().SetActive(true);
    engine.Destroy(c);
    engine.Frame(kFrame);
    EXPECT_EQ(Updates(), (Entries{"b.Update", "a.Update"})) << "c is gone at once, the rest keep their order";
    // Nothing has changed since the last frame, so the order must hold.
    engine.Frame(kFrame);
    EXPECT_EQ(Updates(), (Entries{"b.Update", "a.Update"}));
}

// Not a FrameTest, because each case needs a fresh journal and engine of its own.
TEST(Frame, WhatAPassAddsOrSwitchesOffTakesEffectAsTheFrameOrderSays) {
    using Act = std::function<void(Engine&, Journal&, Probe * n)>;
    const Act addN = [](Engine& e, Journal& j, Probe*) { e.CreateObject("n").AddComponent<Probe>(j, "n"); };
    struct Case {
        const char* what;
        const char* actOn;  // the hook of x that acts
        float dt;           // of the first frame; 0.02 makes one fixed step, 0.04 two; the second frame has none
        bool makeN;         // n is made after x, before the first frame
        // Runs inside the chosen hook of x, in the middle of a pass. The last argument is null
        // unless makeN is set.
        Act act;
        Entries first, second;
    };
    // The lists show two Start passes in a frame, one before the fixed steps and one between them
    // and Update. With a dt of 0.04, n is added in the first step, is skipped by the second since
    // it has not started, then gets Start and Update in the same frame.
    const std::vector<Case> cases = {
        {"added during the first Start pass: started in the second one, before Update",
         "Start",
         0.0f,
         false,
         addN,
         {"x.Start", "n.Start", "x.Update", "n.Update", "x.LateUpdate", "n.LateUpdate"},
         {"x.Update", "n.Update", "x.LateUpdate", "n.LateUpdate"}},
        {"added during the second Start pass: no update before its own Start, next frame",
         "FixedUpdate",
         0.02f,
         false,
         [](Engine& e, Journal& j, Probe*) {
             // m is added during the fixed step, so its Start comes in the second Start pass.
             // Adding n from there is too late for that pass, and n waits for the next frame.
             Probe& m = e.CreateObject("m").AddComponent<Probe>(j, "m");
             m.actOn = "Start";
             // This runs after the outer action has returned. The captured references still hold,
             // as they refer to the engine and journal of the case, not to the parameters.
             m.action = [&e, &j] { e.CreateObject("n").AddComponent<Probe>(j, "n"); };
         },
         {"x.Start", "x.FixedUpdate", "m.Start", "x.Update", "m.Update", "x.LateUpdate", "m.LateUpdate"},
         {"n.Start", "x.Update", "m.Update", "n.Update", "x.LateUpdate", "m.LateUpdate", "n.LateUpdate"}},
        {"added during Update: waits for the next frame",
         "Update",
         0.0f,
         false,
         addN,
         {"x.Start", "x.Update", "x.LateUpdate"},
         {"n.Start", "x.Update", "n.Update", "x.LateUpdate", "n.LateUpdate"}},
        {"added during LateUpdate: waits for the next frame",
         "LateUpdate",
         0.0f,
         false,
         addN,
         {"x.Start", "x.Update", "x.LateUpdate"},
         {"n.Start", "x.Update", "n.Update", "x.LateUpdate", "n.LateUpdate"}},
        {"added during a fixed step: no FixedUpdate before its Start, then Update in the same frame",
         "FixedUpdate",
         0.04f,
         false,
         addN,
         {"x.Start", "x.FixedUpdate", "x.FixedUpdate", "n.Start", "x.Update", "n.Update", "x.LateUpdate",
          "n.LateUpdate"},
         {"x.Update", "n.Update", "x.LateUpdate", "n.LateUpdate"}},
        {"disabled by an earlier Update: no Update or LateUpdate from then on",
         "Update",
         0.0f,
         true,
         [](Engine&, Journal&, Probe* n) { n->SetEnabled(false); },
         {"x.Start", "n.Start", "x.Update", "x.LateUpdate"},
         {"x.Update", "x.LateUpdate"}},
    };
    for (const Case& c : cases) {
        Journal journal;
        Engine engine;
        Probe& x = engine.CreateObject("x").AddComponent<Probe>(journal, "x");
        // Made after x, so x's Update comes first and can switch n off before its turn.
        Probe* n = c.makeN ? &engine.CreateObject("n").AddComponent<Probe>(journal, "n") : nullptr;
        x.actOn = c.actOn;
        x.action = [&] { c.act(engine, journal, n); };
        engine.Frame(c.dt);
        EXPECT_EQ(journal.Take(), c.first) << c.what;
        // A frame of zero length makes no fixed step, so no FixedUpdate entry is expected in the
        // second list.
        engine.Frame(0.0f);
        EXPECT_EQ(journal.Take(), c.second) << c.what;
    }
}

TEST_F(FrameTest, AComponentKeepsTheOneHookItUsesThroughDisableAndEnable) {
    Object& o = engine.CreateObject("o");
    auto& fixed = o.AddComponent<FixedOnly>();
    auto& update = o.AddComponent<UpdateOnly>();
    auto& late = o.AddComponent<LateOnly>();
    engine.Frame(0.02f);
    engine.Frame(0.02f);
    // Switches each component off and on, and after that the whole object, so every component is
    // taken out of its pass and put back twice.
    for (engine::Component* c : std::vector<engine::Component*>{&fixed, &update, &late}) {
        c->SetEnabled(false);
        c->SetEnabled(true);
    }
    o.SetActive(false);
    o.SetActive(true);
    engine.Frame(0.02f);
    // Two frames before the switching and one after it, with one fixed step each, make three
    // calls. A component lost from its pass would stop at two, and one entered twice would go past
    // three.
    EXPECT_EQ(fixed.calls, 3);
    EXPECT_EQ(update.calls, 3);
    EXPECT_EQ(late.calls, 3);
}

}  // namespace
