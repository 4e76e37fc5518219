/*
 * Turns one event into a visible loading panel and, for two of the components, a bar that tweens
 * to full. Components subscribe in Awake and unsubscribe in OnDestroy; the handler is virtual, so
 * an override first shows the panel through its base and then starts the bar. The routine in the
 * middle is the sender: event, wait, then the request for the current progression.
 */
#include "game/scenes/loading_screen.h"

#include "engine/core/object.h"
#include "engine/ui/image.h"
#include "game/events/game_events.h"
#include "game/framework/setup_problem.h"
#include "game/ui/ui_screen.h"

namespace Core {

namespace {

// Shows the panel of `component`; false, after a report, when it has none.
bool ShowPanel(const engine::Component& component, const engine::Ref<UIScreen>& loadingScreen) {
    if (!RequireField(component, loadingScreen, "loadingScreen")) return false;
    loadingScreen->Owner().SetActive(true);
    return true;
}

void FillToFull(const engine::Component& component, const engine::Ref<engine::ui::Image>& fill, float seconds) {
    // Checked separately from the panel: the handlers ignore ShowPanel's result, so a missing
    // panel does not stop the bar.
    if (!RequireField(component, fill, "fill")) return;
    engine::Ref<engine::ui::Image> bar = fill;
    // Both lambdas test their own handle on every call, so once it is empty the bar reads as full
    // and is no longer written.
    engine::tween::To([bar] { return bar ? bar->fillAmount : 1.0f; },
                      [bar](float amount) {
                          if (bar) bar->fillAmount = amount;
                      },
                      1.0f, seconds)
        .SetTarget(fill->Owner());
}

}  // namespace

void LoadingScreen::Awake() { SubscribeEvents(); }
void LoadingScreen::OnDestroy() { UnsubscribeEvents(); }
void LoadingScreen::SubscribeEvents() {
    InitializeLoadingScreenEvent::Subscribe({this, &LoadingScreen::OnInitializeLoadingScreen});
}
void LoadingScreen::UnsubscribeEvents() {
    InitializeLoadingScreenEvent::Unsubscribe({this, &LoadingScreen::OnInitializeLoadingScreen});
}
void LoadingScreen::OnInitializeLoadingScreen() { ShowPanel(*this, loadingScreen); }

void FakeLoadingScreen::OnInitializeLoadingScreen() {
    LoadingScreen::OnInitializeLoadingScreen();
    FillToFull(*this, fill, duration);
}

void Extras::FakeLoadingScreenInitializer::Execute() { StartRoutine(IE_Sequence()); }

engine::Routine Extras::FakeLoadingScreenInitializer::IE_Sequence() {
    InitializeLoadingScreenEvent::Send();
    co_await engine::Seconds(duration);
    LoadCurrentProgressionEvent::Send();
}

}  // namespace Core

namespace UISystem {

void FakeLoadingScreenInitializer::OnInitializeLoadingScreen() {
    Core::LoadingScreenInitializer::OnInitializeLoadingScreen();
    Core::FillToFull(*this, fill, kFillTime);
}

}  // namespace UISystem
