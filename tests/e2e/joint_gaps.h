#pragma once
// How far the figures' joints come apart over a scripted level: for each hinge of a body part, the
// distance between its anchor on its own body and its anchor on the connected body, sampled every
// frame. A catch's hinge on the grabbing point is left out: its connected anchor eases towards
// the apparatus by design.

#include <string>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/physics/joint.h"
#include "engine/physics/rigidbody.h"
#include "game/gameplay/play_manager.h"
#include "game/gameplay/player.h"
#include "tests/e2e/scripted_level.h"
#include "tests/e2e/tuned_seed.h"

namespace e2e {

struct JointGap {
    float metres = 0.0f;
    std::string joint;  // the body part's object
    double time = 0.0;  // seconds into the run
};

inline float GapOf(const engine::physics::HingeJoint& joint) {
    const engine::Vec3 own = joint.Owner().TransformPoint(joint.anchor);
    const engine::physics::Rigidbody* other = joint.connectedBody.Get();
    const engine::Vec3 connected = other ? other->Owner().TransformPoint(joint.connectedAnchor) : joint.connectedAnchor;
    return glm::length(own - connected);
}

// The widest gap of any body part's hinge in the running engine now.
inline JointGap WidestGapNow(engine::Engine& engine, double time) {
    JointGap widest;
    for (engine::physics::HingeJoint* joint : engine.FindComponents<engine::physics::HingeJoint>()) {
        if (!joint->IsActive() || !joint->Owner().GetComponent<Core::BodyPart>()) continue;
        const float gap = GapOf(*joint);
        if (gap > widest.metres) widest = {gap, joint->Owner().Name(), time};
    }
    return widest;
}

// The widest gap over `seconds` of `level` played from `script`, while the level is played and
// until it is won or lost (the figure that is left then lies still or falls out of the level).
inline JointGap WidestGapOverRun(const std::string& level, const std::string& script, float seconds) {
    ScriptedLevel run(level, kSeed, script);
    JointGap widest;
    const int frames = static_cast<int>(seconds / ScriptedLevel::kFrame);
    for (int frame = 0; frame < frames; ++frame) {
        run.Frame();
        if (Core::PlayManager::IsNull()) continue;
        const auto state = Core::PlayManager::Instance().state;
        const JointGap now = WidestGapNow(run.Engine(), (frame + 1) * ScriptedLevel::kFrame);
        if (now.metres > widest.metres) widest = now;
        if (state == Core::PlayManager::State::Completed || state == Core::PlayManager::State::Failed) break;
    }
    return widest;
}

}  // namespace e2e
