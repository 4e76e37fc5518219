/*
 * Sets up what the virtual camera tests run on. A test adds cameras through AddVcam, steps the
 * engine itself and reads the outcome from the real camera that the brain drives. The raw pointers
 * refer to things living in the engine member, so they must not be used beyond the fixture.
 */
#pragma once
// A headless engine with one scene, the real camera with its brain, and virtual cameras made to
// order.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/render/camera.h"
#include "engine/vcam/camera_brain.h"
#include "engine/vcam/virtual_camera.h"

namespace vcam_test {

inline constexpr float kFrame = 1.0f / 60.0f;

struct VcamTest : ::testing::Test {
    VcamTest() {
        engine::log::SetPrinting(false);
        scene = &engine.CreateScene("Main");
        engine::Object& real = scene->CreateObject("Main Camera");
        camera = &real.AddComponent<engine::render::Camera>();
        brain = &real.AddComponent<engine::vcam::CameraBrain>();
    }
    // Printing is switched by a free function, outside this engine, so it has to be turned back on
    // for later tests.
    ~VcamTest() override { engine::log::SetPrinting(true); }

    // The component is added enabled, so among equal priorities the camera added last wins.
    // Priority and field of view are set afterwards, which is early enough as long as no frame
    // runs in between.
    engine::vcam::VirtualCamera& AddVcam(const std::string& name, int32_t priority, engine::Vec3 position,
                                         float fieldOfView = 60.0f) {
        engine::Object& object = scene->CreateObject(name);
        object.SetPosition(position);
        auto& vcam = object.AddComponent<engine::vcam::VirtualCamera>();
        vcam.priority = priority;
        vcam.fieldOfView = fieldOfView;
        return vcam;
    }

    engine::Vec3 CameraPosition() const { return camera->Owner().Position(); }

    engine::Engine engine;
    engine::Scene* scene = nullptr;
    engine::render::Camera* camera = nullptr;
    engine::vcam::CameraBrain* brain = nullptr;
};

}  // namespace vcam_test
