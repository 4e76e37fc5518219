#include "game/gameplay/camera_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/physics/joint.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/vcam/camera_noise.h"
#include "engine/vcam/noise_settings.h"
#include "engine/vcam/virtual_camera.h"
#include "game/framework/setup_problem.h"
#include "game/gameplay/hazards.h"
#include "game/gameplay/level_finish.h"
#include "game/gameplay/pillow.h"
#include "game/gameplay/player.h"

namespace Core {

namespace framing {

using engine::Vec3;

namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();

Vec3 ToLens(const Lens& lens, Vec3 world) { return glm::conjugate(lens.rotation) * world; }

// Half a centimetre inside the bounds, so that rounding never leaves a ball on the edge.
float ClampOrMiddle(float value, float lo, float hi) {
    constexpr float kSlack = 0.005f;
    return lo + kSlack <= hi - kSlack ? std::clamp(value, lo + kSlack, hi - kSlack) : 0.5f * (lo + hi);
}

}  // namespace

Lens MakeLens(engine::Quat rotation, float fieldOfViewDegrees, float aspect, float margin, float topReserve,
              engine::Vec2 shakeDegrees) {
    const float keep = std::clamp(1.0f - margin, 0.0f, 1.0f);
    const float keepUp = std::clamp(1.0f - margin - topReserve, 0.0f, 1.0f);
    const float tanY = std::tan(glm::radians(fieldOfViewDegrees) * 0.5f);
    const auto narrowed = [](float tangent, float degrees) {
        return std::tan(std::max(0.0f, std::atan(tangent) - glm::radians(std::abs(degrees))));
    };
    return Lens{rotation, narrowed(tanY * aspect * keep, shakeDegrees.x), narrowed(tanY * keep, shakeDegrees.y),
                narrowed(tanY * keepUp, shakeDegrees.y)};
}

float Window::MaxZ() const {
    const float byX = tanX > 0.0f ? (xHi - xLo) / (2.0f * tanX) : kInfinity;
    const float byY = tanUp + tanDown > 0.0f ? (yHi - yLo) / (tanUp + tanDown) : kInfinity;
    // Five centimetres to spare, which leave the window at least a few centimetres across.
    return std::min(byX, byY) - 0.05f;
}

Vec3 Window::Hold(Vec3 at) const {
    const float z = std::min(at.z, MaxZ());
    return Vec3(ClampOrMiddle(at.x, xLo + tanX * z, xHi - tanX * z),
                ClampOrMiddle(at.y, yLo + tanUp * z, yHi - tanDown * z), z);
}

Vec3 Window::Nearest(Vec3 at) const {
    return Vec3(ClampOrMiddle(at.x, xLo + tanX * at.z, xHi - tanX * at.z),
                ClampOrMiddle(at.y, yLo + tanUp * at.z, yHi - tanDown * at.z), at.z);
}

void Window::Add(const Ball& ball, const Lens& lens) {
    // A ball is in view while its centre keeps its radius from each side plane of the frustum.
    const Vec3 v = ToLens(lens, ball.centre);
    xLo = std::max(xLo, v.x - lens.tanX * v.z + ball.radius * std::sqrt(1.0f + lens.tanX * lens.tanX));
    xHi = std::min(xHi, v.x + lens.tanX * v.z - ball.radius * std::sqrt(1.0f + lens.tanX * lens.tanX));
    yLo = std::max(yLo, v.y - lens.tanUp * v.z + ball.radius * std::sqrt(1.0f + lens.tanUp * lens.tanUp));
    yHi = std::min(yHi, v.y + lens.tanDown * v.z - ball.radius * std::sqrt(1.0f + lens.tanDown * lens.tanDown));
}

Window WindowOf(std::span<const Ball> balls, const Lens& lens) {
    Window held{-kInfinity, kInfinity, -kInfinity, kInfinity, lens.tanX, lens.tanDown, lens.tanUp};
    for (const Ball& ball : balls) held.Add(ball, lens);
    return held;
}

Vec3 Goal(const Scene& scene, const Rig& rig, const Lens& lens) {
    Vec3 at = ToLens(lens, scene.followed + rig.followDistance);
    const float followedZ = ToLens(lens, scene.followed).z;
    // A narrow screen stands further back rather than show less of the level across.
    if (lens.tanX > 0.0f) at.z = std::min(at.z, followedZ - rig.minViewWidth / (2.0f * lens.tanX));
    const Window figure = WindowOf(scene.figure, lens);
    if (!scene.figure.empty() && !scene.ahead.empty()) {
        const float deepest = followedZ - rig.maxDistance;
        Window all = figure;
        for (size_t i = 0; i < scene.ahead.size(); ++i) {
            Window with = all;
            with.Add(scene.ahead[i], lens);
            // The nearest is shown as far as it goes; the further ones only while they fit.
            if (with.MaxZ() < deepest && i > 0) break;
            all = with;
            if (with.MaxZ() < deepest) break;
        }
        at.z = std::min(at.z, std::max(all.MaxZ(), deepest));
        at.z = std::min(at.z, figure.MaxZ());
        at = all.Nearest(at);
    }
    at = figure.Hold(at);
    return lens.rotation * at;
}

Vec3 Hold(Vec3 at, std::span<const Ball> figure, const Lens& lens) {
    if (figure.empty()) return at;
    return lens.rotation * WindowOf(figure, lens).Hold(ToLens(lens, at));
}

bool InView(const Ball& ball, Vec3 camera, const Lens& lens) {
    const Vec3 q = ToLens(lens, ball.centre - camera);
    const float padX = ball.radius * std::sqrt(1.0f + lens.tanX * lens.tanX);
    const float padDown = ball.radius * std::sqrt(1.0f + lens.tanDown * lens.tanDown);
    const float padUp = ball.radius * std::sqrt(1.0f + lens.tanUp * lens.tanUp);
    return std::abs(q.x) <= lens.tanX * q.z - padX && q.y <= lens.tanUp * q.z - padUp &&
           -q.y <= lens.tanDown * q.z - padDown;
}

}  // namespace framing

void CameraSystem::Start() {
    RequireField(*this, _transform, "_transform");
    RequireField(*this, _mainView, "_mainView");
    engine::Engine& engine = GetEngine();
    for (AttachementPart* part : engine.FindComponents<AttachementPart>()) _apparatus.emplace_back(&part->Owner());
    for (Pillow* pillow : engine.FindComponents<Pillow>()) _apparatus.emplace_back(&pillow->Owner());
    // The pad and the glass of a window are framed ahead like an apparatus, so a kick is aimed at
    // the way through in view.
    for (LevelFinish* finish : engine.FindComponents<LevelFinish>()) _apparatus.emplace_back(&finish->Owner());
    for (GlassWall* glass : engine.FindComponents<GlassWall>()) _apparatus.emplace_back(&glass->Owner());
}

Player* CameraSystem::FigureOf(engine::Object& followed) {
    Player* figure = _figure.Get();
    if (figure && figure->cameraFollowTranform.Get() == &followed) return figure;
    figure = followed.GetComponentInParent<Player>();
    _figure = figure;
    _bodies.clear();
    if (!figure) return nullptr;
    std::vector<BodyPart*> parts;
    figure->Owner().GetComponentsInChildren(parts);
    for (BodyPart* part : parts) _bodies.emplace_back(&part->Owner());
    return figure;
}

std::vector<engine::Object*> CameraSystem::ApparatusAhead(const Player& figure) const {
    std::vector<engine::Object*> ahead;
    const engine::physics::Rigidbody* hips = figure.hipsRigidBody.Get();
    if (!hips) return ahead;
    const engine::Vec3 from = hips->Owner().Position();
    const engine::physics::Rigidbody* held = nullptr;
    if (figure.isAttached && figure.mainHingeJoint) held = figure.mainHingeJoint->connectedBody.Get();
    for (const engine::Ref<engine::Object>& ref : _apparatus) {
        engine::Object* apparatus = ref.Get();
        if (!apparatus || !apparatus->ActiveInHierarchy()) continue;
        const engine::Vec3 at = apparatus->Position();
        // Half a metre past the hips: the pillow it sits on and the ring in its hands are behind.
        if (at.x < from.x + 0.5f || glm::length(at - from) > leadDistance) continue;
        if (held) {
            const AttachementPart* part = apparatus->GetComponent<AttachementPart>();
            if (part && part->spiningPartRigid.Get() == held) continue;
        }
        ahead.push_back(apparatus);
    }
    std::sort(ahead.begin(), ahead.end(),
              [](const engine::Object* a, const engine::Object* b) { return a->Position().x < b->Position().x; });
    return ahead;
}

void CameraSystem::Update() {
    engine::Object* followed = target.Get();
    engine::Object* rig = _transform.Get();
    const engine::vcam::VirtualCamera* view = _mainView.Get();
    if (!followed || !rig || !view) return;
    const Player* figure = FigureOf(*followed);
    const bool alive = figure && figure->isAlive;

    // A shake must not throw the figure out of the frame: its reach is kept clear as well. Yaw turns
    // the view across, pitch up and down, and a roll moves the frame's edges both ways.
    engine::Vec2 shakeDegrees(0.0f);
    float shakeMetres = 0.0f;
    if (const engine::vcam::CameraNoise* noise = view->Noise();
        noise && noise->profile && noise->IsActiveAndEnabled()) {
        const engine::vcam::NoiseSample reach = noise->profile->Reach(noise->amplitudeGain);
        shakeDegrees = engine::Vec2(reach.rotationDegrees.y, reach.rotationDegrees.x) + reach.rotationDegrees.z;
        shakeMetres = std::max(reach.position.x, reach.position.y);
    }
    const framing::Lens lens =
        framing::MakeLens(view->Owner().Rotation(), view->fieldOfView, engine::render::Camera::Aspect(), edgeMargin,
                          topReserve, shakeDegrees);
    _balls.clear();
    if (alive)
        for (const engine::Ref<engine::Object>& body : _bodies)
            if (const engine::Object* part = body.Get()) _balls.push_back({part->Position(), bodyRadius + shakeMetres});
    _ahead.clear();
    const engine::Object* next = nullptr;  // the nearest along x within holdAheadDistance
    if (alive && leadDistance > 0.0f) {
        const engine::physics::Rigidbody* hips = figure->hipsRigidBody.Get();
        for (const engine::Object* apparatus : ApparatusAhead(*figure)) {
            _ahead.push_back({apparatus->Position(), apparatusRadius});
            if (!next && hips && glm::length(apparatus->Position() - hips->Owner().Position()) <= holdAheadDistance)
                next = apparatus;
        }
    }
    framing::Scene scene{_balls, _ahead, followed->Position()};
    if (!alive) scene.followed.y = std::max(scene.followed.y, minTargetHeight);

    // The lens stands where the main view is, which may sit off the rig.
    const engine::Vec3 viewOffset = view->Owner().Position() - rig->Position();
    const engine::Vec3 current = rig->Position() + viewOffset;
    if (_offsetOf.Get() != followed) {
        // A new figure (a pillow's hand-over): the view eases over from where it is.
        _offsetOf = followed;
        _offset = current - scene.followed;
    }
    const engine::Vec3 goal = framing::Goal(scene, {followDistance, minViewWidth, maxDistance}, lens);
    const float fraction = 1.0f - std::exp(-followSpeed * engine::Time::DeltaTime());
    _offset += (goal - scene.followed - _offset) * fraction;
    engine::Vec3 held = framing::Hold(scene.followed + _offset, _balls, lens);
    // The next apparatus within a kick's reach is shown before the kick, not only eased towards:
    // held in view too wherever the rig may stand to show both.
    if (next) {
        framing::Window withNext = framing::WindowOf(_balls, lens);
        withNext.Add({next->Position(), apparatusRadius}, lens);
        const engine::Vec3 both = lens.rotation * withNext.Hold(glm::conjugate(lens.rotation) * held);
        if (glm::dot(both - scene.followed, lens.rotation * engine::Vec3(0.0f, 0.0f, 1.0f)) >= -maxDistance)
            held = both;
    }
    _offset = held - scene.followed;
    rig->SetPosition(held - viewOffset);
}

}  // namespace Core
