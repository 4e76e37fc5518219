/*
 * Ties the user-interface classes to the string names content uses, adding components, structs,
 * enums and one asset type to a content Registry together with the fields and methods content may
 * reach. RegisterUiScreenTypes is the entry point and passes the same registry through one
 * file-local helper per family. Fields and methods are bound by member pointer, so renaming a C++
 * member stops the build here, while changing a string still compiles and only parts the class
 * from content that uses the old name. State left out of the chains, such as the event lists of
 * the controller and the bars, stays a matter for code.
 */
#include "game/ui/ui_screen_types.h"

#include "engine/anim/animator.h"
#include "engine/content/registry.h"
#include "engine/render/renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/events/event_enums.h"
#include "game/ui/feedback.h"
#include "game/ui/fit_scale.h"
#include "game/ui/fps_display.h"
#include "game/ui/generic_text.h"
#include "game/ui/guides.h"
#include "game/ui/instructions.h"
#include "game/ui/level_buttons.h"
#include "game/ui/level_text.h"
#include "game/ui/progress_bar.h"
#include "game/ui/slider_ui.h"
#include "game/ui/start_guide.h"
#include "game/ui/ui_controller.h"
#include "game/utility/speed_calculator.h"

namespace Core {

namespace {

using engine::content::Registry;

// UIScreen and UIElement are separate kinds: a screen is chosen by its ScreenCode and an element
// by its id, and the controller holds a list of each.
void RegisterScreenController(Registry& registry) {
    registry.AddComponent<UIScreen>("Core.UIScreen").Field("screenCode", &UIScreen::screenCode);
    registry.AddComponent<UIElement>("Core.UIElement").Field("id", &UIElement::id);
    // List order matters in both lists: screens get their callbacks in the order of
    // referenceElements, and of two entries in uiElements with the same id only the first is
    // found. startScreen merely counts as open at Start, with nothing shown or hidden, so the
    // scene itself must already have the right objects active. The methods are OpenScreen
    // instantiated for fixed codes, which leaves no argument for a click to supply; each goes
    // through SetScreen, so opening the current screen closes and reopens it.
    registry.AddComponent<UIController>("Core.UIController")
        .Field("referenceElements", &UIController::referenceElements)
        .Field("uiElements", &UIController::uiElements)
        .Field("startScreen", &UIController::startScreen)
        .Method("OpenGamePlayScreen", &UIController::OpenScreen<ScreenCode::GamePlay>)
        .Method("OpenLevelEndWinScreen", &UIController::OpenScreen<ScreenCode::LevelEndWin>)
        .Method("OpenLevelEndFailScreen", &UIController::OpenScreen<ScreenCode::LevelEndFail>)
        .Method("OpenStartScreen", &UIController::OpenScreen<ScreenCode::Start>);
}

void RegisterButtons(Registry& registry) {
    // One component offers both actions by name, so what a click does depends on the method
    // content wires to it.
    registry.AddComponent<LevelButton>("Core.LevelButton")
        .Method("SendLoadNextLevelEvent", &LevelButton::SendLoadNextLevelEvent)
        .Method("SendRestartLevelEvent", &LevelButton::SendRestartLevelEvent);
    // This and the next two names expose no fields or methods here, so content can only attach
    // them; there is nothing to set or wire.
    registry.AddComponent<NextLevelButton>("Core.NextLevelButton");
    registry.AddComponent<RetryLevelButton>("Core.RetryLevelButton");
    registry.AddComponent<SendProgressionNextLevelButton>("Core.SendProgressionNextLevelButton");
}

void RegisterProgressBar(Registry& registry) {
    // A struct rather than a component, because ProgressBar holds its fills by value in fillData
    // and their position there is the index fill events use. The current value has no field and
    // starts at 0, so a fill authored with targetValue 0.5 begins empty and eases up rather than
    // starting half full.
    registry.AddStruct<ProgressBarFillData>("Core.ProgressBarFillData")
        .Field("fillImage", &ProgressBarFillData::fillImage)
        .Field("targetValue", &ProgressBarFillData::targetValue)
        .Field("setHandle", &ProgressBarFillData::setHandle)
        .Field("remap", &ProgressBarFillData::remap)
        .Field("remapMin", &ProgressBarFillData::remapMin)
        .Field("remapMax", &ProgressBarFillData::remapMax)
        .Field("speedCalculator", &ProgressBarFillData::speedCalculator)
        .Field("handle", &ProgressBarFillData::handle);
    // The bar's id is not listed because it belongs to UIElement; without Inherits this chain
    // would not mention it, and fill events pick their bar by that id.
    registry.AddComponent<ProgressBar>("Core.ProgressBar")
        .Inherits<UIElement>()
        .Field("fillData", &ProgressBar::fillData)
        .Field("handleStartTransform", &ProgressBar::handleStartTransform)
        .Field("handleEndTransform", &ProgressBar::handleEndTransform);
}

void RegisterWidgets(Registry& registry) {
    // The target is protected in SliderUI and is not offered to content; it comes from SetRatio,
    // which truncates: a ratio of 0.55 on a maximum of 10 gives 5, not 5.5.
    registry.AddComponent<SliderUI>("Core.SliderUI")
        .Field("slider", &SliderUI::slider)
        .Field("lerpSpeed", &SliderUI::lerpSpeed);
    registry.AddComponent<GenericText>("Core.GenericText")
        .Field("useLUMO", &GenericText::useLUMO)
        .Field("orvoText", &GenericText::orvoText)
        .Field("lumoText", &GenericText::lumoText);
    // An unset genericText means the one on the same object. The prefix needs its own trailing
    // space, and the counter is shown plus one: "LEVEL " with a counter of 2 reads "LEVEL 3".
    registry.AddComponent<LevelText>("Core.LevelText")
        .Field("genericText", &LevelText::genericText)
        .Field("prefix", &LevelText::prefix);
    // scale multiplies the object's own scale, so 1.08 on an object at 0.5 peaks at 0.54. duration
    // covers one direction only: 0.7 makes a full beat of 1.4 seconds.
    registry.AddComponent<UIPulse>("Core.UIPulse")
        .Field("scale", &UIPulse::scale)
        .Field("duration", &UIPulse::duration);
    registry.AddComponent<UIFitScale>("Core.UIFitScale").Field("margin", &UIFitScale::margin);
    registry.AddComponent<FPSDisplay>("Core.FPSDisplay");
    // The leading :: selects the class outside the namespace; inside Core the bare name finds
    // Core::FPSDisplay, registered just above. The two content names differ in the same way, so
    // both classes can be used side by side.
    registry.AddComponent<::FPSDisplay>("FPSDisplay")
        .Field("updateInterval", &::FPSDisplay::updateInterval)
        .Field("showMedian", &::FPSDisplay::showMedian)
        .Field("medianLearnrate", &::FPSDisplay::medianLearnrate);
}

void RegisterInstructions(Registry& registry) {
    // The strings are written by hand beside the enumerators, so a new enumerator needs its own
    // pair here. Keep irregular spellings such as TAPAndHOLDTOMOLD: the string is independent of
    // the C++ name, and tidying it would change the name content has to use.
    registry.AddEnum<InstructionType>("Core.InstructionType",
                                      {{"TapToStart", InstructionType::TapToStart},
                                       {"PushTheObjectToTheSand", InstructionType::PushTheObjectToTheSand},
                                       {"ChooseTheWaxColor", InstructionType::ChooseTheWaxColor},
                                       {"TapAndHoldToRoll", InstructionType::TapAndHoldToRoll},
                                       {"TapAndHoldToDipCandle", InstructionType::TapAndHoldToDipCandle},
                                       {"TAPAndHOLDTOMOLD", InstructionType::TAPAndHOLDTOMOLD},
                                       {"TapAndHoldToBurn", InstructionType::TapAndHoldToBurn},
                                       {"TapFinishDecorations", InstructionType::TapFinishDecorations}});
    // Used by the typeOfGuide fields of StartGuide below and of GuideWithTypeUIActivator in
    // RegisterGuides, so one added gesture name serves both.
    registry.AddEnum<TypeOfGuide>("Core.TypeOfGuide", {{"HandDown", TypeOfGuide::HandDown},
                                                       {"HandInfinity", TypeOfGuide::HandInfinity},
                                                       {"HandLeftToRight", TypeOfGuide::HandLeftToRight},
                                                       {"HandRightToLeft", TypeOfGuide::HandRightToLeft},
                                                       {"HandTap", TypeOfGuide::HandTap},
                                                       {"HandTapAndHold", TypeOfGuide::HandTapAndHold},
                                                       {"HandTapAndHoldMold", TypeOfGuide::HandTapAndHoldMold},
                                                       {"HandInfinityDown", TypeOfGuide::HandInfinityDown}});
    registry.AddComponent<Instructions>("Core.Instructions").Field("TextBox", &Instructions::TextBox);
    registry.AddComponent<ButtonInstructions>("Core.ButtonInstructions")
        .Field("button", &ButtonInstructions::button)
        .Field("AllScreenButton", &ButtonInstructions::AllScreenButton)
        .Field("OnObject", &ButtonInstructions::OnObject)
        .Field("animationTime", &ButtonInstructions::animationTime)
        .Field("startPos", &ButtonInstructions::startPos)
        .Field("endPos", &ButtonInstructions::endPos);
    // StartGuide reaches this component through its singleton and, on dismissal, deactivates the
    // whole object that owns animator. Anything else placed on that object or under it disappears
    // with the hand.
    registry.AddComponent<GuideWithTypeUI>("Core.GuideWithTypeUI")
        .Field("animator", &GuideWithTypeUI::animator)
        .Field("instructions", &GuideWithTypeUI::instructions)
        .Field("buttonInstructions", &GuideWithTypeUI::buttonInstructions)
        .Method("SetOffTheGuide", &GuideWithTypeUI::SetOffTheGuide)
        .Method("Reset", &GuideWithTypeUI::Reset);
    registry.AddComponent<DeactivateOnClick>("Core.DeactivateOnClick");
    // Both fields are read once, on the component's first Update, so later changes have no effect.
    // The attempt is marked as done before the guide is looked up, so if no GuideWithTypeUI is
    // loaded by then, the problem is reported and there is no second try.
    registry.AddComponent<StartGuide>("Core.StartGuide")
        .Field("typeOfGuide", &StartGuide::typeOfGuide)
        .Field("instruction", &StartGuide::instruction);
}

void RegisterGuides(Registry& registry) {
    registry.AddComponent<Guide>("Core.Guide").Field("id", &Guide::id);
    // Has no id field of its own in this chain; that one is declared on Guide and reached through
    // Inherits.
    registry.AddComponent<GuideWithTypeUIActivator>("Core.GuideWithTypeUIActivator")
        .Inherits<Guide>()
        .Field("typeOfGuide", &GuideWithTypeUIActivator::typeOfGuide);
    // Carries two separate ids: the inherited one belongs to the guide, while uiElementID is its
    // own field.
    registry.AddComponent<GuideUIElementActivator>("Core.GuideUIElementActivator")
        .Inherits<Guide>()
        .Field("uiElementID", &GuideUIElementActivator::uiElementID);
    registry.AddComponent<GuidesManager>("Core.GuidesManager");
    registry.AddComponent<MaterialAnimator>("Core.MaterialAnimator")
        .Field("executeTime", &MaterialAnimator::executeTime)
        .Field("meshRenderer", &MaterialAnimator::meshRenderer)
        .Field("animWaitTime", &MaterialAnimator::animWaitTime)
        .Field("animDuration", &MaterialAnimator::animDuration)
        .Field("endEmissionColor", &MaterialAnimator::endEmissionColor)
        .Field("endColor", &MaterialAnimator::endColor)
        .Field("emission", &MaterialAnimator::emission)
        .Field("execute", &MaterialAnimator::execute)
        .Field("startAlpha", &MaterialAnimator::startAlpha)
        .Method("StartAnimation", &MaterialAnimator::StartAnimation)
        .Method("StopAnimation", &MaterialAnimator::StopAnimation);
}

void RegisterFeedback(Registry& registry) {
    // A pair whose string and enumerator disagree would still compile, so check both halves when
    // adding or moving an entry.
    registry.AddEnum<FeedbackType>("Core.FeedbackType", {{"None", FeedbackType::None},
                                                         {"VeryGood", FeedbackType::VeryGood},
                                                         {"Good", FeedbackType::Good},
                                                         {"Fine", FeedbackType::Fine},
                                                         {"WashingDishesSuccess", FeedbackType::WashingDishesSuccess},
                                                         {"WashingDishesFail", FeedbackType::WashingDishesFail},
                                                         {"CleaningWindowSuccess", FeedbackType::CleaningWindowSuccess},
                                                         {"CleaningWindowFail", FeedbackType::CleaningWindowFail},
                                                         {"CleaningFloorSuccess", FeedbackType::CleaningFloorSuccess},
                                                         {"CleaningFloorFail", FeedbackType::CleaningFloorFail},
                                                         {"Bad", FeedbackType::Bad},
                                                         {"Success", FeedbackType::Success},
                                                         {"Warning", FeedbackType::Warning},
                                                         {"Fail", FeedbackType::Fail},
                                                         {"Accomplishment1", FeedbackType::Accomplishment1},
                                                         {"Accomplishment2", FeedbackType::Accomplishment2},
                                                         {"Accomplishment3", FeedbackType::Accomplishment3},
                                                         {"Win", FeedbackType::Win},
                                                         {"Lose", FeedbackType::Lose},
                                                         {"PlayerLowHealth", FeedbackType::PlayerLowHealth},
                                                         {"EnemyLowHealth", FeedbackType::EnemyLowHealth},
                                                         {"Fever", FeedbackType::Fever},
                                                         {"PlayerLoseHealth", FeedbackType::PlayerLoseHealth},
                                                         {"EnemyLoseHealth", FeedbackType::EnemyLoseHealth}});
    registry.AddStruct<FeedbackData>("Core.FeedbackData")
        .Field("feedback", &FeedbackData::feedback)
        .Field("color", &FeedbackData::color);
    // The spelling feedbackType here differs from feedBackType on FeedBackText below. Each string
    // follows its own member, so a key copied from one to the other does not match as written.
    registry.AddStruct<Feedback>("Core.Feedback")
        .Field("feedbackType", &Feedback::feedbackType)
        .Field("feedBackPool", &Feedback::feedBackPool);
    // Registered as an asset, unlike the components around it, so it is data for FeedBackManager's
    // feedBackInfo field to refer to rather than something attached to a scene object.
    registry.AddAsset<FeedbackInfo>("Core.FeedbackInfo").Field("feedBacks", &FeedbackInfo::feedBacks);
    registry.AddComponent<FeedBackManager>("Core.FeedBackManager")
        .Field("feedBackInfo", &FeedBackManager::feedBackInfo)
        .Field("dontDestroyOnLoad", &FeedBackManager::dontDestroyOnLoad);
    registry.AddComponent<FeedBackText>("Core.FeedBackText")
        .Field("feedBackType", &FeedBackText::feedBackType)
        .Field("text", &FeedBackText::text);
    // feedBackType and text come from FeedBackText; only the two pop settings are added here.
    registry.AddComponent<PopFeedBackText>("Core.PopFeedBackText")
        .Inherits<FeedBackText>()
        .Field("popSeconds", &PopFeedBackText::popSeconds)
        .Field("overshoot", &PopFeedBackText::overshoot);
}

}  // namespace

// Keep the order when adding a helper: RegisterInstructions adds the TypeOfGuide enum before
// RegisterGuides adds a component with a field of that type, and RegisterScreenController adds
// UIElement before RegisterProgressBar names it as a base.
void RegisterUiScreenTypes(Registry& registry) {
    RegisterInstructions(registry);
    RegisterGuides(registry);
    RegisterFeedback(registry);
    RegisterScreenController(registry);
    RegisterButtons(registry);
    RegisterProgressBar(registry);
    RegisterWidgets(registry);
}

}  // namespace Core
