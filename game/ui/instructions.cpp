/*
 * Shows a line of instruction text or an animated hand, and takes it away again on the player's
 * input. Both follow the same path: a setter stores the callback and marks the prompt as shown,
 * and Update waits for input, clears that state and then runs the callback. A gesture list is a
 * routine that calls SetGuide again and again, so its gestures are dismissed through the same
 * Update, which also clears the flag that keeps the list going.
 */
#include "game/ui/instructions.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <utility>

#include "engine/anim/animator.h"
#include "engine/core/object.h"
#include "engine/input/input.h"
#include "engine/ui/text.h"
#include "game/framework/setup_problem.h"

namespace Core {

namespace {

// Works byte by byte: "Tap & Hold To Roll" becomes "TAP & HOLD TO ROLL". The lambda takes unsigned
// char because std::toupper is undefined for negative values other than EOF.
std::string UpperCase(std::string_view text) {
    std::string upper(text);
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return upper;
}

}  // namespace

std::string_view Instructions::TextOf(InstructionType type) {
    switch (type) {
        case InstructionType::TapToStart: return "Tap To Start";
        case InstructionType::PushTheObjectToTheSand: return "Push The Object To The Sand";
        case InstructionType::ChooseTheWaxColor: return "Choose The Wax Color";
        case InstructionType::TapAndHoldToRoll: return "Tap & Hold To Roll";
        case InstructionType::TapAndHoldToDipCandle: return "Tap & Hold To Dip Candle";
        case InstructionType::TAPAndHOLDTOMOLD: return "TAP & HOLD TO MOLD";
        case InstructionType::TapAndHoldToBurn: return "Tap & Hold To Burn";
        case InstructionType::TapFinishDecorations: return "Tap To Finish Decorate";
    }
    return "";
}

void Instructions::Start() {
    if (engine::Object* box = TextBox.Get()) box->SetActive(false);
}

// Both checks come before any change, so a failed call drops `action` but leaves an instruction
// already shown, and its callback, as they were. On success a callback still waiting is replaced
// without being run.
void Instructions::SetInstruction(InstructionType type, UIAfterAction action) {
    if (!RequireField(*this, TextBox, "TextBox")) return;
    auto* widget = TextBox->GetComponent<engine::ui::Text>();
    if (!widget) {
        ReportSetupProblem(*this, "TextBox", "carries no Engine.Text; the instruction is not shown");
        return;
    }
    OnObject = TextBox;
    widget->SetText(UpperCase(TextOf(type)));
    OnObject->SetActive(true);
    AfterAction = std::move(action);
}

// OnObject marks an instruction as shown; while it is null, taps are ignored and AfterAction stays
// untouched.
void Instructions::Update() {
    engine::Object* shown = OnObject.Get();
    if (!shown || !engine::input::Input::TapBeganThisFrame()) return;
    shown->SetActive(false);
    OnObject = nullptr;
    // Cleared before it runs, so a callback that shows the next instruction keeps its own.
    UIAfterAction after = std::exchange(AfterAction, nullptr);
    if (after) after();
}

// Hides the button in two ways, so showing it takes both SetActive(true) and a scale above zero.
void ButtonInstructions::Start() {
    engine::Object* target = button.Get();
    if (!target) return;
    target->SetLocalScale(engine::Vec3(0.0f));
    target->SetActive(false);
}

// The strings must match the animator's state names and cannot be derived from the enumerators.
// The eight types share six states: HandTapAndHold plays the same one as HandTap, and
// HandInfinityDown the same one as HandInfinity.
std::string_view GuideWithTypeUI::StateOf(TypeOfGuide typeOfGuide) {
    switch (typeOfGuide) {
        case TypeOfGuide::HandDown: return "HandUp";
        case TypeOfGuide::HandInfinity: return "HandInfinityIdle";
        case TypeOfGuide::HandLeftToRight: return "HandLefttoRight";
        case TypeOfGuide::HandRightToLeft: return "HandRighttoLeft";
        case TypeOfGuide::HandTap: return "HandTap";
        case TypeOfGuide::HandTapAndHold: return "HandTap";
        case TypeOfGuide::HandTapAndHoldMold: return "HandTapandHold";
        case TypeOfGuide::HandInfinityDown: return "HandInfinityIdle";
    }
    return "";
}

// An animator set by the scene wins, then one on this object, then one among its children.
void GuideWithTypeUI::UseThisInsteadOfAwake() {
    if (animator) return;
    if (auto* own = Owner().GetComponent<engine::anim::Animator>()) {
        animator = own;
        return;
    }
    if (auto* child = Owner().GetComponentInChildren<engine::anim::Animator>(true)) {
        animator = child;
        return;
    }
    ReportSetupProblem(*this, "animator",
                       "is not set and no Engine.Animator is on the object or its children; the "
                       "hand is not shown");
}

void GuideWithTypeUI::SetInstructions(InstructionType type, UIAfterAction afterAction) {
    if (!RequireField(*this, instructions, "instructions")) return;
    instructions->SetInstruction(type, std::move(afterAction));
}

// The callback is stored before the gesture starts; one still waiting from an earlier guide is
// replaced without being run.
void GuideWithTypeUI::SetGuide(TypeOfGuide typeOfGuide, UIAfterAction afterAction) {
    action = std::move(afterAction);
    SetGuide(typeOfGuide);
}

// guideOn is set even without an animator, so the player's next touch still runs the callback
// although no hand is seen.
void GuideWithTypeUI::SetGuide(TypeOfGuide typeOfGuide) {
    engine::anim::Animator* hand = animator.Get();
    if (hand) hand->Owner().SetActive(true);
    guideOn = true;
    const std::string_view state = StateOf(typeOfGuide);
    if (!hand) return;
    // A reset fired by a dismissal in this frame is not consumed yet; it would stop the new gesture.
    hand->ResetTrigger(kResetTrigger);
    if (!state.empty()) hand->Play(state);
}

void GuideWithTypeUI::SetGuideList(std::vector<TypeOfGuide> typeOfGuides, UIAfterAction afterAction) {
    action = std::move(afterAction);
    SetGuideList(std::move(typeOfGuides));
}

void GuideWithTypeUI::SetGuideList(std::vector<TypeOfGuide> typeOfGuides) {
    ListguideOn = true;
    // An empty list shows nothing; its routine would end before its handle is stored.
    if (GuideList || typeOfGuides.empty()) return;
    GuideList = StartRoutine(IE_GuideList(std::move(typeOfGuides)));
}

// Ignored while no guide shows, because a flag left standing would dismiss the next guide as soon
// as it appeared.
void GuideWithTypeUI::SetOffTheGuide() {
    if (guideOn) setOffTheGuide = true;
}

void GuideWithTypeUI::Reset() {
    if (engine::anim::Animator* hand = animator.Get()) hand->SetTrigger(kResetTrigger);
}

// A finger that is merely held down counts as well as a new tap, so a guide shown during a touch
// goes at the next Update. The flags are cleared before the callback because it may show another
// guide, which sets them anew.
void GuideWithTypeUI::Update() {
    if (!guideOn) return;
    if (!engine::input::Input::TapBeganThisFrame() && engine::input::Input::TouchCount() == 0 && !setOffTheGuide)
        return;
    Reset();
    guideOn = false;
    ListguideOn = false;
    setOffTheGuide = false;
    // Cleared before it runs, so a callback that shows the next guide keeps its own.
    UIAfterAction after = std::exchange(action, nullptr);
    if (after) after();
}

void GuideWithTypeUI::OnDisable() {
    // The engine stops the list routine with the object; a stale handle would block every later list.
    GuideList = {};
}

// Takes the list by value so that it lives in the coroutine across the waits. After the last
// gesture the index wraps to 0, and the cycle goes on until ListguideOn is found false after a
// wait.
engine::Routine GuideWithTypeUI::IE_GuideList(std::vector<TypeOfGuide> typeOfGuides) {
    size_t index = 0;
    while (ListguideOn && !typeOfGuides.empty()) {
        if (index >= typeOfGuides.size()) index = 0;
        SetGuide(typeOfGuides[index]);
        ++index;
        // Gives the animator time to enter the new state before its length is read. With a length
        // of 1.5 and a normalized time of 0.1 the second wait is 1.3 seconds, so the next gesture
        // follows about 1.4 seconds after this one.
        co_await engine::Seconds(0.1f);
        float wait = 0.0f;
        if (engine::anim::Animator* hand = animator.Get())
            wait = hand->CurrentStateLength() + hand->CurrentNormalizedTime() - 0.3f;
        co_await engine::Seconds(wait);
    }
    // SetGuideList refuses a new list while this handle is set, so the routine must clear it on
    // its way out.
    GuideList = {};
}

void DeactivateOnClick::OnTap() { Owner().SetActive(false); }

}  // namespace Core
