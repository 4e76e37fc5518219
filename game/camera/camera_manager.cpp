/*
 * Turns camera events into a blend setting on the brain and a message to the registered
 * controllers. At set-up it finds the brain, lists the controllers by code, picks the starting
 * view and only then subscribes, so handlers run against filled state. The collected list serves
 * lookups by code, while the change event reaches the controllers that registered themselves.
 */
#include "game/camera/camera_manager.h"

#include <fmt/format.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/vcam/camera_brain.h"
#include "game/camera/camera_controller.h"
#include "game/events/game_events.h"
#include "game/framework/setup_problem.h"

namespace Core {

void CameraManager::UseThisInsteadOfAwake() {
    dontDestroyOnLoad = false;
    Brain();
    CollectCameras();
    InitCurrentCamera();
    SubscribeEvents();
}

void CameraManager::OnDestroy() { UnsubscribeEvents(); }

engine::vcam::CameraBrain* CameraManager::Brain() {
    // A brain already marked for destruction counts as gone, so the search below runs again.
    if (engine::vcam::CameraBrain* brain = _brain.Get(); brain && !brain->IsDestroyPending()) return brain;
    _brain = GetEngine().FindComponent<engine::vcam::CameraBrain>();
    engine::vcam::CameraBrain* brain = _brain.Get();
    // Read once, before ChangeCamera overwrites the brain's blend; a brain found after a scene
    // change leaves the remembered time as it was.
    if (brain && !_blendTimeKnown) {
        _defaultBlendTime = brain->defaultBlend.time;
        _blendTimeKnown = true;
    }
    if (!brain && !_warnedNoBrain) {
        WarnSetupProblem(*this, "no CameraBrain in the loaded scenes; views change without a blend");
        _warnedNoBrain = true;
    }
    return brain;
}

void CameraManager::CollectCameras() {
    _cameras.clear();
    for (CameraController* controller : GetEngine().FindComponents<CameraController>()) {
        // Looks in the list still being built, so the earlier of two controllers with one code
        // stays.
        if (CameraController* first = GetCamera(controller->cameraCode)) {
            WarnSetupProblem(*this, fmt::format("'{}' and '{}' both carry camera code {}; the first is used",
                                                ObjectPath(first->Owner()), ObjectPath(controller->Owner()),
                                                static_cast<int32_t>(controller->cameraCode)));
            continue;
        }
        _cameras.emplace_back(controller->cameraCode, controller);
    }
}

void CameraManager::InitCurrentCamera() {
    CameraController* chosen = nullptr;
    for (const auto& [code, ref] : _cameras) {
        CameraController* controller = ref.Get();
        // The comparison is strict, so a tie keeps the earlier one: priorities 10, 12, 12 choose
        // the second. An empty list leaves no current camera.
        if (controller && (!chosen || controller->priority > chosen->priority)) chosen = controller;
    }
    currentCamera = chosen;
}

void CameraManager::SubscribeEvents() {
    // The explicit signature picks which ChangeCamera overload is bound; the event carries both
    // forms.
    CameraChangeEvent::Subscribe(EventHandler::Of<void(CameraCode)>(this, &CameraManager::ChangeCamera));
    CameraChangeEvent::Subscribe(EventHandler::Of<void(CameraCode, float)>(this, &CameraManager::ChangeCamera));
    CameraShakeEvent::Subscribe({this, &CameraManager::Shake});
}

void CameraManager::UnsubscribeEvents() {
    CameraChangeEvent::Unsubscribe(EventHandler::Of<void(CameraCode)>(this, &CameraManager::ChangeCamera));
    CameraChangeEvent::Unsubscribe(EventHandler::Of<void(CameraCode, float)>(this, &CameraManager::ChangeCamera));
    CameraShakeEvent::Unsubscribe({this, &CameraManager::Shake});
}

void CameraManager::ChangeCamera(CameraCode code) { ChangeCamera(code, _defaultBlendTime); }

void CameraManager::ChangeCamera(CameraCode code, float time) {
    // The blend is set before the controllers hear of the change, so their new priorities meet the
    // new time. Without a brain they are still told.
    if (engine::vcam::CameraBrain* brain = Brain()) brain->defaultBlend = {engine::vcam::BlendStyle::Linear, time};
    if (CameraChanged.HasHandlers()) CameraChanged.Raise(code);
}

void CameraManager::Shake(float amplitude, float time) {
    CameraController* current = currentCamera.Get();
    if (!current) {
        engine::log::Warning("CameraManager: shake asked for with no current camera; nothing shakes");
        return;
    }
    current->Shake(amplitude, time);
}

CameraController* CameraManager::GetCamera(CameraCode code) const {
    for (const auto& [registered, controller] : _cameras)
        if (registered == code) return controller.Get();
    return nullptr;
}

void CameraManager::SubscribeCamera(CameraController& cameraController) {
    // Adds to the change event and the count only; GetCamera does not find a controller through
    // this.
    CameraChanged.Add({&cameraController, &CameraController::OnCameraChange});
    ++_cameraCount;
}

}  // namespace Core
