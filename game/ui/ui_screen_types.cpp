#include "game/ui/ui_screen_types.h"

#include "engine/content/registry.h"
#include "engine/render/particles.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/events/event_enums.h"
#include "game/ui/fit_scale.h"
#include "game/ui/fps_display.h"
#include "game/ui/generic_text.h"
#include "game/ui/level_buttons.h"
#include "game/ui/level_text.h"
#include "game/ui/progress_bar.h"
#include "game/ui/slider_ui.h"
#include "game/ui/ui_controller.h"
#include "game/utility/speed_calculator.h"

namespace Core {

namespace {

using engine::content::Registry;

void RegisterScreenController(Registry& registry) {
    registry.AddComponent<UIScreen>("Core.UIScreen").Field("screenCode", &UIScreen::screenCode);
    registry.AddComponent<UIElement>("Core.UIElement").Field("id", &UIElement::id);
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
    registry.AddComponent<LevelButton>("Core.LevelButton")
        .Method("SendLoadNextLevelEvent", &LevelButton::SendLoadNextLevelEvent)
        .Method("SendRestartLevelEvent", &LevelButton::SendRestartLevelEvent);
    registry.AddComponent<NextLevelButton>("Core.NextLevelButton");
    registry.AddComponent<RetryLevelButton>("Core.RetryLevelButton");
    registry.AddComponent<SendProgressionNextLevelButton>("Core.SendProgressionNextLevelButton");
}

void RegisterProgressBar(Registry& registry) {
    registry.AddStruct<ProgressBarFillData>("Core.ProgressBarFillData")
        .Field("fillImage", &ProgressBarFillData::fillImage)
        .Field("targetValue", &ProgressBarFillData::targetValue)
        .Field("setHandle", &ProgressBarFillData::setHandle)
        .Field("remap", &ProgressBarFillData::remap)
        .Field("remapMin", &ProgressBarFillData::remapMin)
        .Field("remapMax", &ProgressBarFillData::remapMax)
        .Field("speedCalculator", &ProgressBarFillData::speedCalculator)
        .Field("handle", &ProgressBarFillData::handle);
    registry.AddComponent<ProgressBar>("Core.ProgressBar")
        .Inherits<UIElement>()
        .Field("fillData", &ProgressBar::fillData)
        .Field("handleStartTransform", &ProgressBar::handleStartTransform)
        .Field("handleEndTransform", &ProgressBar::handleEndTransform);
}

void RegisterWidgets(Registry& registry) {
    registry.AddComponent<SliderUI>("Core.SliderUI")
        .Field("slider", &SliderUI::slider)
        .Field("lerpSpeed", &SliderUI::lerpSpeed);
    registry.AddComponent<GenericText>("Core.GenericText")
        .Field("useLUMO", &GenericText::useLUMO)
        .Field("orvoText", &GenericText::orvoText)
        .Field("lumoText", &GenericText::lumoText);
    registry.AddComponent<LevelText>("Core.LevelText")
        .Field("genericText", &LevelText::genericText)
        .Field("prefix", &LevelText::prefix);
    registry.AddComponent<UIPulse>("Core.UIPulse").Field("scale", &UIPulse::scale).Field("duration", &UIPulse::duration);
    registry.AddComponent<UIFitScale>("Core.UIFitScale").Field("margin", &UIFitScale::margin);
    registry.AddComponent<FPSDisplay>("Core.FPSDisplay");
    registry.AddComponent<::FPSDisplay>("FPSDisplay")
        .Field("updateInterval", &::FPSDisplay::updateInterval)
        .Field("showMedian", &::FPSDisplay::showMedian)
        .Field("medianLearnrate", &::FPSDisplay::medianLearnrate);
}

}  // namespace

void RegisterUiScreenTypes(Registry& registry) {
    RegisterScreenController(registry);
    RegisterButtons(registry);
    RegisterProgressBar(registry);
    RegisterWidgets(registry);
}

}  // namespace Core
