/*
 * Ties one virtual camera to a camera code: it registers with the manager, recomputes its priority
 * at each change of view and drives the noise gain for shakes. Start has to run first, as it finds
 * the camera, subscribes and readies the noise stage. Later calls look the references up again and
 * skip a camera or noise stage that has gone.
 */
#include "game/camera/camera_controller.h"

#include <algorithm>
#include <string>

#include "engine/content/resources.h"
#include "engine/core/object.h"
#include "engine/vcam/camera_noise.h"
#include "engine/vcam/noise_settings.h"
#include "engine/vcam/virtual_camera.h"
#include "game/camera/camera_manager.h"
#include "game/camera/noise_resource_helper.h"

namespace Core {

void CameraController::Start() {
    _camera = Owner().GetComponent<engine::vcam::VirtualCamera>();
    // Thrown before the subscription, so a controller without a camera is neither counted nor told
    // of view changes.
    if (!_camera)
        throw std::logic_error("CameraController on '" + Owner().Name() +
                               "' needs an Engine.VirtualCamera on the same object");
    _cameraManager = &CameraManager::Instance();
    _cameraManager->SubscribeCamera(*this);
    InitShakeData();
}

engine::vcam::VirtualCamera* CameraController::VirtualCamera() const { return _camera.Get(); }

engine::vcam::CameraNoise* CameraController::Noise() const { return _noise.Get(); }

void CameraController::InitShakeData() {
    // A noise stage already on the camera is used as it stands; its profile and gain are not
    // touched here.
    if (engine::vcam::CameraNoise* existing = _camera->Noise()) {
        _noise = existing;
        return;
    }
    // Load before adding the stage, so a missing profile leaves the camera as it was.
    const std::string path = NoiseResourceHelper::GetNoisePath(NoiseType::SixDNoise);
    engine::content::Resources* resources = engine::content::Resources::Current();
    const auto* profile = resources ? resources->Load<engine::vcam::NoiseSettings>(path) : nullptr;
    if (!profile)
        throw FileNotFoundError(
            NoiseResourceHelper::NotFoundMessage(NoiseType::SixDNoise) + ": no noise profile at resource path '" +
            path + "'" + (resources ? "" : " (no resource system)") + ", for the camera '" + Owner().Name() + "'");
    engine::vcam::CameraNoise& noise = _camera->AddNoise();
    noise.amplitudeGain = _defaultFrequency;
    noise.profile = profile;
    _noise = &noise;
}

void CameraController::OnCameraChange(CameraCode code) {
    if (code == cameraCode) {
        CameraManager* manager = _cameraManager.Get();
        // With 4 cameras registered the chosen one gets 14. One that held 14 before drops to 13 in
        // the same change, so the new choice ranks above it.
        priority = (manager ? manager->CameraCount() : 0) + 10;
        if (manager) manager->currentCamera = this;
    } else {
        priority = std::max(priority - 1, MinPriority);
    }
    if (engine::vcam::VirtualCamera* camera = _camera.Get()) camera->priority = priority;
}

void CameraController::Shake(float amplitude, float time) { StartRoutine(ShakeRoutine(amplitude, time)); }

engine::Routine CameraController::ShakeRoutine(float amplitude, float time) {
    if (engine::vcam::CameraNoise* noise = _noise.Get()) noise->amplitudeGain = amplitude;
    co_await engine::Seconds(time);
    // The noise stage is looked up again because it may have been destroyed during the wait.
    if (engine::vcam::CameraNoise* noise = _noise.Get()) noise->amplitudeGain = _defaultFrequency;
}

}  // namespace Core
