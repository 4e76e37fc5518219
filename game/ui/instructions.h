#pragma once
// What the player should do next: a one-line instruction text and an animated hand that shows
// the gesture. Both go away at the player's next tap and then run their completion callback once.
// The hand can also cycle through a list of gestures until the player taps.

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/routine.h"
#include "game/framework/singleton_mono.h"
#include "game/input/input_handler.h"

namespace engine {
class Object;
}
namespace engine::anim {
class Animator;
}

namespace Core {

using UIAfterAction = std::function<void()>;

class Instructions : public engine::Component {
public:
    enum class InstructionType : int32_t {
        TapToStart = 0,
        PushTheObjectToTheSand = 1,
        ChooseTheWaxColor = 2,
        TapAndHoldToRoll = 3,
        TapAndHoldToDipCandle = 4,
        TAPAndHOLDTOMOLD = 5,
        TapAndHoldToBurn = 6,
        TapFinishDecorations = 7,
    };

    // Carries the plain text widget whose text is replaced.
    engine::Ref<engine::Object> TextBox;
    // Run once when the shown instruction is dismissed.
    UIAfterAction AfterAction;
    // The text box while an instruction is shown; null otherwise.
    engine::Ref<engine::Object> OnObject;

    // The text of a type before upper-casing; empty for a value outside the table.
    static std::string_view TextOf(InstructionType type);

    // Shows the upper-cased text of `type`; `action` replaces any callback still waiting.
    void SetInstruction(InstructionType type, UIAfterAction action);

protected:
    void Start() override;
    void Update() override;
};

using InstructionType = Instructions::InstructionType;

// Holds a button that is hidden (scaled to zero) on its first frame.
class ButtonInstructions : public engine::Component {
public:
    engine::Ref<engine::Object> button;
    engine::Ref<engine::Object> AllScreenButton;
    UIAfterAction AfterAction;
    engine::Ref<engine::Object> OnObject;
    float animationTime = 0.0f;
    engine::Ref<engine::Object> startPos;
    engine::Ref<engine::Object> endPos;

protected:
    void Start() override;
};

// The single hand guide. It also forwards instruction requests to its Instructions.
class GuideWithTypeUI : public SingletonMono<GuideWithTypeUI> {
public:
    enum class TypeOfGuide : int32_t {
        HandDown = 0,
        HandInfinity = 1,
        HandLeftToRight = 2,
        HandRightToLeft = 3,
        HandTap = 4,
        HandTapAndHold = 5,
        HandTapAndHoldMold = 6,
        HandInfinityDown = 7,
    };

    static constexpr std::string_view kResetTrigger = "Reset";

    engine::Ref<engine::anim::Animator> animator;
    engine::Ref<Instructions> instructions;
    // Held for the scene set-up; the guide does not use it.
    engine::Ref<ButtonInstructions> buttonInstructions;
    // Run once when the guide is dismissed.
    UIAfterAction action;
    bool guideOn = false;
    bool ListguideOn = false;
    bool setOffTheGuide = false;
    engine::RoutineHandle GuideList;

    // The animation state a type plays; empty for a value outside the table.
    static std::string_view StateOf(TypeOfGuide typeOfGuide);

    void SetInstructions(InstructionType type, UIAfterAction action);
    void SetGuide(TypeOfGuide typeOfGuide, UIAfterAction action);
    // Keeps the stored completion callback.
    void SetGuide(TypeOfGuide typeOfGuide);
    void SetGuideList(std::vector<TypeOfGuide> typeOfGuides, UIAfterAction action);
    // A list routine already running goes on with its own list.
    void SetGuideList(std::vector<TypeOfGuide> typeOfGuides);
    // Dismisses the showing guide on the next frame, as a tap would; nothing when none shows.
    void SetOffTheGuide();
    void Reset();

protected:
    void UseThisInsteadOfAwake() override;
    void Update() override;
    void OnDisable() override;

private:
    engine::Routine IE_GuideList(std::vector<TypeOfGuide> typeOfGuides);
};

using TypeOfGuide = GuideWithTypeUI::TypeOfGuide;

// Hides its own object on the input manager's next tap.
class DeactivateOnClick : public InputHandler {
protected:
    void OnTap() override;
};

}  // namespace Core
