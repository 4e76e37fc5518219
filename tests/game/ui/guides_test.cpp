/*
 * Tests the parts that show a player what to do: an animated hand, a text box, a pulsing material,
 * and a manager that switches guides by id. A guide or instruction is set together with a
 * callback, stays until a press or a call to SetOffTheGuide ends it, and then runs that callback
 * once. The fixtures build a hand with named animation states and feed in mouse and finger events
 * frame by frame, so results are read from state names, flags, call counters and a journal of
 * events.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/ui/text.h"
#include "game/events/game_events.h"
#include "game/ui/guides.h"
#include "game/ui/instructions.h"
#include "tests/game/ui/ui_fixture.h"

namespace ui_testing {
namespace {

using Core::GuideWithTypeUI;
using Core::InstructionType;
using Core::TypeOfGuide;

constexpr Vec2 kPoint{540.0f, 300.0f};

// Writes every SetActiveUIElementEvent as "id:on" or "id:off".
class ElementEventRecorder : public engine::Component {
public:
    // Listens from construction on, so no frame is needed before events are recorded. The
    // destructor must pass the same object and method pair, or the event would go on calling a
    // destroyed component.
    explicit ElementEventRecorder(Journal& journal) : _journal(&journal) {
        Core::SetActiveUIElementEvent::Subscribe({this, &ElementEventRecorder::OnElement});
    }
    ~ElementEventRecorder() override {
        Core::SetActiveUIElementEvent::Unsubscribe({this, &ElementEventRecorder::OnElement});
    }

private:
    void OnElement(const std::string& id, bool isActive) { _journal->push_back(id + (isActive ? ":on" : ":off")); }
    Journal* _journal;
};

struct GuideTest : GameUiTest {
    engine::anim::Animator* hand = nullptr;
    GuideWithTypeUI* guide = nullptr;
    int calls = 0;

    GuideTest() {
        Object& root = engine.CreateObject("Guide");
        Object& handObject = root.CreateChild("Hand");
        hand = &handObject.AddComponent<engine::anim::Animator>();
        hand->AddState("Rest");
        for (const char* state :
             {"HandUp", "HandInfinityIdle", "HandLefttoRight", "HandRighttoLeft", "HandTap", "HandTapandHold"}) {
            // Looping clips keep a state playing for as long as a test runs; their 0.5 s length
            // enters the timing of the guide list below.
            engine::anim::AnimationClip clip;
            clip.length = 0.5f;
            clip.loop = true;
            hand->AddState(state, clip);
        }
        // The guide's reset trigger leads to "Rest", which is how the tests recognise a dismissed
        // hand.
        hand->AddTransition("", "Rest", std::string(GuideWithTypeUI::kResetTrigger));
        // Hidden before the guide is added, so a test that later finds the hand active knows that
        // SetGuide showed it.
        handObject.SetActive(false);
        guide = &root.AddComponent<GuideWithTypeUI>();
        Frame();
    }

    // The returned action captures the fixture and shares one counter, so a test can tell "ran
    // once" from "ran twice".
    Core::UIAfterAction Count() {
        return [this] { ++calls; };
    }
    // A frame after each event lets the press and the release be seen separately. The guide reacts
    // in the first of the two frames.
    void Click() {
        events->PushMouseButtonDown(0, kPoint);
        Frame();
        events->PushMouseButtonUp(0, kPoint);
        Frame();
    }
    // The hand's states in the order they were entered, over `frames` frames.
    std::vector<std::string> StatesOver(int frames) {
        // The list begins with the current state, so back() is valid from the start. Later entries
        // are added on a change: 30 frames of "HandTap" followed by "HandUp" give two entries.
        std::vector<std::string> seen{hand->CurrentStateName()};
        for (int i = 0; i < frames; ++i) {
            Frame();
            if (hand->CurrentStateName() != seen.back()) seen.push_back(hand->CurrentStateName());
        }
        return seen;
    }
};

TEST_F(GameUiTest, AStoppedMaterialPulseGivesTheRendererItsMaterialBackAndLeavesItAlone) {
    const engine::Vec4 look{0.2f, 0.3f, 0.4f, 1.0f};
    Object& ring = engine.CreateObject("Ring");
    auto& renderer = ring.AddComponent<engine::render::MeshRenderer>();
    renderer.SetSharedMaterial(std::make_shared<engine::render::Material>(look));
    auto& pulse = ring.AddComponent<Core::MaterialAnimator>();
    pulse.endColor = {1.0f, 0.0f, 0.0f, 1.0f};
    pulse.Execute();
    pulse.StartAnimation();
    Frame(12);  // within the first half of the pulse
    ASSERT_NE(renderer.SharedMaterial()->Color(), look) << "the pulse has started";
    // Takes effect at once: the colour is compared before another frame has run.
    pulse.StopAnimation();
    EXPECT_FALSE(pulse.CanAnimate());
    EXPECT_EQ(renderer.SharedMaterial()->Color(), look);
    // Two seconds, long enough for tweens already started to run out. If they wrote to the
    // restored material, its colour would drift from look.
    Frame(120);  // the tweens under way finish on the pulse's own copy, not on the restored one
    EXPECT_EQ(renderer.SharedMaterial()->Color(), look);
}

TEST_F(GuideTest, EachTypePlaysItsNamedStateAndFindsTheAnimatorAmongItsChildren) {
    struct Case {
        TypeOfGuide type;
        const char* state;
    };
    // The states do not follow the type names one to one: HandTapAndHold plays "HandTap", while
    // "HandTapandHold" belongs to HandTapAndHoldMold, and both infinity types share one state.
    for (const Case& c :
         {Case{TypeOfGuide::HandDown, "HandUp"}, Case{TypeOfGuide::HandInfinity, "HandInfinityIdle"},
          Case{TypeOfGuide::HandLeftToRight, "HandLefttoRight"}, Case{TypeOfGuide::HandRightToLeft, "HandRighttoLeft"},
          Case{TypeOfGuide::HandTap, "HandTap"}, Case{TypeOfGuide::HandTapAndHold, "HandTap"},
          Case{TypeOfGuide::HandTapAndHoldMold, "HandTapandHold"},
          Case{TypeOfGuide::HandInfinityDown, "HandInfinityIdle"}}) {
        // The new state is entered within the call, without a frame, and one guide may replace
        // another without a reset between them.
        guide->SetGuide(c.type);
        EXPECT_EQ(hand->CurrentStateName(), c.state) << static_cast<int>(c.type);
    }
    EXPECT_TRUE(hand->Owner().ActiveSelf());
    EXPECT_TRUE(guide->guideOn);
    EXPECT_EQ(capture.Count(engine::log::Level::Error), 0);
}

TEST_F(GuideTest, ATapResetsTheHandRunsTheCallbackOnceAndAKeptCallbackSurvivesASetGuideWithoutOne) {
    guide->SetGuide(TypeOfGuide::HandTap, Count());
    guide->SetGuide(TypeOfGuide::HandDown);  // no action of its own: the first stays
    Frame(5);
    EXPECT_TRUE(guide->guideOn);
    EXPECT_EQ(calls, 0);
    Click();
    EXPECT_FALSE(guide->guideOn);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(hand->CurrentStateName(), "Rest");
    EXPECT_TRUE(hand->Owner().ActiveSelf());  // the hand stays shown, at rest
    // A second press with no guide showing must not run the old callback again.
    Click();
    EXPECT_EQ(calls, 1);
}

TEST_F(GuideTest, AFingerHeldFromBeforeDismissesAGuideOnTheNextFrame) {
    events->PushFingerDown(0, kPoint);
    // Three frames make the press old. The guide must therefore react to a pointer that is held,
    // not just to one that has newly gone down.
    Frame(3);
    guide->SetGuide(TypeOfGuide::HandInfinity, Count());
    Frame();
    EXPECT_FALSE(guide->guideOn);
    EXPECT_EQ(calls, 1);
}

TEST_F(GuideTest, SetOffTheGuideWithNothingShowingHasNoEffectOnAGuideShownLater) {
    // With no guide showing, the request must not stay pending. A flag left at true would dismiss
    // the next guide on its first frame.
    guide->SetOffTheGuide();
    EXPECT_FALSE(guide->setOffTheGuide);
    guide->SetGuide(TypeOfGuide::HandTap, Count());
    Frame(10);
    EXPECT_TRUE(guide->guideOn);
    EXPECT_EQ(calls, 0);

    // With a guide showing, the request is carried out on the next frame, clears its own flag and
    // runs the callback just as a tap does.
    guide->SetOffTheGuide();
    Frame();
    EXPECT_FALSE(guide->guideOn);
    EXPECT_FALSE(guide->setOffTheGuide);
    EXPECT_EQ(calls, 1);
}

TEST_F(GuideTest, ACallbackThatShowsTheNextGuideKeepsTheNextGuidesCallback) {
    int second = 0;
    // The inner SetGuide stores a new callback while the first is still running. Clearing the
    // stored callback after the call would lose the new one, and second would stay 0.
    guide->SetGuide(TypeOfGuide::HandTap, [&] { guide->SetGuide(TypeOfGuide::HandDown, [&] { ++second; }); });
    Click();
    EXPECT_TRUE(guide->guideOn);
    EXPECT_EQ(hand->CurrentStateName(), "HandUp");
    guide->SetOffTheGuide();
    Frame();
    EXPECT_EQ(second, 1);
}

TEST_F(GuideTest, AListCyclesInOrderUntilATapAndASecondListWhileCyclingIsIgnored) {
    guide->SetGuideList({TypeOfGuide::HandTap, TypeOfGuide::HandLeftToRight, TypeOfGuide::HandDown}, Count());
    guide->SetGuideList({TypeOfGuide::HandInfinity});
    // Each entry shows 0.1 s, then its length (0.5 s) + its normalised time (0.2) - 0.3 s more.
    const std::vector<std::string> seen = StatesOver(150);
    ASSERT_GE(seen.size(), 5u);
    // Just the first five are compared, as a sixth entry may begin right at the end of the run.
    EXPECT_EQ(std::vector<std::string>(seen.begin(), seen.begin() + 5),
              (std::vector<std::string>{"HandTap", "HandLefttoRight", "HandUp", "HandTap", "HandLefttoRight"}));

    Click();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(guide->ListguideOn);
    // One second is twice an entry's time, so a list that was still cycling would have moved the
    // hand out of "Rest".
    EXPECT_EQ(StatesOver(60), (std::vector<std::string>{"Rest"}));
    EXPECT_FALSE(guide->GuideList);  // ended by itself after its wait

    // A new list is accepted now that GuideList is clear; while it was set, the second list above
    // was ignored.
    guide->SetGuideList({TypeOfGuide::HandRightToLeft});
    EXPECT_EQ(hand->CurrentStateName(), "HandRighttoLeft");
}

TEST_F(GuideTest, AnEmptyListShowsNothingAndLeavesTheNextListFree) {
    guide->SetGuideList({});
    Frame();
    EXPECT_FALSE(guide->guideOn);
    // If GuideList stayed set after an empty list, the next list would be ignored as though one
    // were still cycling.
    EXPECT_FALSE(guide->GuideList);
    guide->SetGuideList({TypeOfGuide::HandTap});
    EXPECT_EQ(hand->CurrentStateName(), "HandTap");
}

struct InstructionTest : GameUiTest {
    Object& canvas = MakeCanvas();
    engine::ui::Text* label = nullptr;
    Core::Instructions* instructions = nullptr;

    InstructionTest() {
        Object& box = MakeRect(canvas, "TextBox", Vec2(0.5f), Vec2(0.0f), Vec2(800.0f, 100.0f)).Owner();
        label = &box.AddComponent<engine::ui::Text>();
        instructions = &engine.CreateObject("Instructions").AddComponent<Core::Instructions>();
        // The text box is assigned before the first frame, after which the tests find it hidden.
        instructions->TextBox = &box;
        Frame();
    }
    void Press() {
        events->PushMouseButtonDown(0, kPoint);
        Frame();
        events->PushMouseButtonUp(0, kPoint);
        Frame();
    }
};

TEST_F(InstructionTest, TheTextShowsUpperCasedAndTheNextPressHidesItAndRunsTheCallbackOnce) {
    EXPECT_FALSE(label->Owner().ActiveSelf());
    int calls = 0;
    instructions->SetInstruction(InstructionType::TapAndHoldToRoll, [&] { ++calls; });
    EXPECT_EQ(label->text, "TAP & HOLD TO ROLL");
    EXPECT_TRUE(label->Owner().ActiveSelf());
    Press();
    EXPECT_FALSE(label->Owner().ActiveSelf());
    EXPECT_EQ(calls, 1);
    Press();
    EXPECT_EQ(calls, 1);

    // A value without a text of its own gives an empty label, and a null callback is accepted.
    instructions->SetInstruction(static_cast<InstructionType>(42), nullptr);
    EXPECT_EQ(label->text, "");
}

TEST_F(InstructionTest, ANewInstructionReplacesTheWaitingCallbackAndAChainedOneKeepsItsOwn) {
    int first = 0, second = 0, third = 0;
    instructions->SetInstruction(InstructionType::TapToStart, [&] { ++first; });
    // Replaces the waiting callback without running it, so first stays 0. The nested call then
    // stores the third callback while the second is running.
    instructions->SetInstruction(InstructionType::TapFinishDecorations, [&] {
        ++second;
        instructions->SetInstruction(InstructionType::TAPAndHOLDTOMOLD, [&] { ++third; });
    });
    EXPECT_EQ(label->text, "TAP TO FINISH DECORATE");
    // This single press must end one instruction and no more: the chained one is still showing
    // after the release.
    Press();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(label->text, "TAP & HOLD TO MOLD");
    Press();
    EXPECT_EQ(third, 1);
}

TEST_F(InstructionTest, TheGuideForwardsInstructions) {
    Object& root = engine.CreateObject("Guide");
    root.CreateChild("Hand").AddComponent<engine::anim::Animator>();
    auto& guide = root.AddComponent<GuideWithTypeUI>();
    // The guide passes the request on through this pointer, and the label changes without a frame.
    guide.instructions = instructions;
    guide.SetInstructions(InstructionType::TapToStart, nullptr);
    EXPECT_EQ(label->text, "TAP TO START");
}

// Builds on GuideTest so that a GuideWithTypeUIActivator has a real guide and hand to act on.
struct GuidesManagerTest : GuideTest {
    Journal elements;
    GuidesManagerTest() { engine.CreateObject("Recorder").AddComponent<ElementEventRecorder>(elements); }

    // Ids may repeat, since several guides can belong to one step. The reference returned lets the
    // caller set the remaining fields.
    template <class G>
    G& AddGuide(const std::string& id) {
        auto& g = engine.CreateObject("Step " + id).AddComponent<G>();
        g.id = id;
        return g;
    }
};

TEST_F(GuidesManagerTest, EveryGuideOfAnIdIsReachedInOrderAndOthersAreLeftAlone) {
    AddGuide<Core::GuideUIElementActivator>("step1").uiElementID = "Arrow";
    AddGuide<Core::GuideUIElementActivator>("step2").uiElementID = "Other";
    AddGuide<Core::GuideUIElementActivator>("step1").uiElementID = "Ring";
    AddGuide<Core::GuideWithTypeUIActivator>("step1").typeOfGuide = TypeOfGuide::HandTapAndHoldMold;

    auto& manager = Core::GuidesManager::Instance();
    manager.Activate("step1");  // no earlier read of Guides is needed
    EXPECT_EQ(elements, (Journal{"Arrow:on", "Ring:on"}));
    EXPECT_EQ(hand->CurrentStateName(), "HandTapandHold");
    EXPECT_TRUE(guide->guideOn);

    // Complete switches off what Activate switched on, in the same order. The three calls after it
    // add nothing to the journal, and an unknown id is simply ignored.
    manager.Complete("step1");
    manager.MakeSuccess("step2");
    manager.MakeNeutral("step2");
    manager.Activate("no such step");
    EXPECT_EQ(elements, (Journal{"Arrow:on", "Ring:on", "Arrow:off", "Ring:off"}));
}

TEST_F(GuidesManagerTest, ADestroyedGuideIsSkippedAndANewLevelsGuidesAreCollectedAfresh) {
    auto& first = AddGuide<Core::GuideUIElementActivator>("step");
    first.uiElementID = "A";
    auto& second = AddGuide<Core::GuideUIElementActivator>("step");
    second.uiElementID = "B";
    auto& manager = Core::GuidesManager::Instance();
    // Reading Guides here makes the manager collect both before one is destroyed, so the next
    // Activate meets a guide that is gone.
    EXPECT_EQ(manager.Guides().size(), 2u);

    engine.Destroy(second.Owner());
    Frame();
    manager.Activate("step");
    EXPECT_EQ(elements, (Journal{"A:on"}));

    // With this one gone, none of the collected guides is left. The manager has to search again,
    // or "C" would not be found.
    engine.Destroy(first.Owner());
    AddGuide<Core::GuideUIElementActivator>("step").uiElementID = "C";
    Frame();
    manager.Activate("step");
    EXPECT_EQ(elements, (Journal{"A:on", "C:on"}));
}

}  // namespace
}  // namespace ui_testing
