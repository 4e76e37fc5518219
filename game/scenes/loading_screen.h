#pragma once
// Loading screens: a panel with a fill bar that covers the screen from start-up to the first
// level. The panel components show their panel on InitializeLoadingScreenEvent (the fake-progress
// ones also run the bar to full over a fixed time); the sequence driver of the loading-screen core
// sends that event, waits its duration and asks for the current progression, whose loading clears
// the loading screen with every other scene.
//
// The panels subscribe when they are set up, so a driver that runs on its first frame (or later)
// always finds every panel of its scene listening.

#include "engine/core/handle.h"
#include "engine/core/routine.h"
#include "engine/tween/tween.h"
#include "game/framework/executor.h"

namespace engine::ui {
class Image;
}

namespace Core {

class UIScreen;

class LoadingScreen : public engine::Component {
public:
    engine::Ref<UIScreen> loadingScreen;
    // Its fill amount (0 to 1) shows progress.
    engine::Ref<engine::ui::Image> fill;

    virtual void SubscribeEvents();
    virtual void UnsubscribeEvents();
    // Shows the panel's object directly, not through the screen controller.
    virtual void OnInitializeLoadingScreen();

protected:
    void Awake() override;
    void OnDestroy() override;
};

// The same as LoadingScreen under the second name content knows it by.
class LoadingScreenInitializer : public LoadingScreen {};

// Shows the panel, then runs the bar from its present fill to full over `duration` seconds.
class FakeLoadingScreen : public LoadingScreen {
public:
    float duration = 1.0f;

    void OnInitializeLoadingScreen() override;
};

namespace Extras {
class FakeLoadingScreenInitializer;
}

}  // namespace Core

namespace UISystem {

// Shows the panel, then runs the bar to full over one second.
class FakeLoadingScreenInitializer : public Core::LoadingScreenInitializer {
public:
    static constexpr float kFillTime = 1.0f;

    void OnInitializeLoadingScreen() override;
};

}  // namespace UISystem

namespace Core::Extras {

// The sequence driver: sends InitializeLoadingScreenEvent, waits `duration` seconds of game time,
// then sends LoadCurrentProgressionEvent. Runs once per Execute. The level's stack loads within a
// few frames once asked for, so `duration` is the panel's shortest showing, there to keep a quick
// start from flashing the panel.
class FakeLoadingScreenInitializer : public TimeBasedExecutor {
public:
    float duration = 0.0f;

    void Execute() override;

private:
    engine::Routine IE_Sequence();
};

}  // namespace Core::Extras
