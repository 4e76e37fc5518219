#include "game/gameplay/camera_system.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/vcam/camera_noise.h"
#include "engine/vcam/noise_settings.h"
#include "engine/vcam/virtual_camera.h"
#include "game/behaviours/followers.h"
#include "game/behaviours/object_effects.h"
#include "game/behaviours/transform_tweener.h"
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
    if (!scene.figure.empty() && (!scene.ahead.empty() || !scene.chaser.empty())) {
        const float deepest = followedZ - rig.maxDistance;
        Window all = figure;
        // Shows the balls too if the rig may stand back far enough for them (or anyway, as far as
        // that goes); whether they fitted.
        const auto show = [&](std::span<const Ball> balls, bool anyway) {
            Window with = all;
            for (const Ball& ball : balls) with.Add(ball, lens);
            const bool fits = with.MaxZ() >= deepest;
            if (fits || anyway) all = with;
            return fits;
        };
        // The nearest piece first, then a chaser, then the further pieces while they fit.
        bool room = scene.ahead.empty() || show(scene.ahead[0], true);
        if (room && !scene.chaser.empty()) show(scene.chaser, false);
        for (size_t i = 1; room && i < scene.ahead.size(); ++i) room = show(scene.ahead[i], false);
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

Vec3 HoldWith(Vec3 at, std::span<const Ball> figure, std::span<const Piece> pieces, Vec3 followed, float maxDistance,
              const Lens& lens) {
    if (figure.empty()) return at;
    Window shown = WindowOf(figure, lens);
    Vec3 held = shown.Hold(ToLens(lens, at));
    const float deepest = ToLens(lens, followed).z - maxDistance;
    for (const Piece& piece : pieces) {
        Window with = shown;
        for (const Ball& ball : piece) with.Add(ball, lens);
        const Vec3 both = with.Hold(held);
        if (!(both.z >= deepest)) continue;
        shown = with;
        held = both;
    }
    return lens.rotation * held;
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
    FindHazards();
}

namespace {

// The colliders that kill the figure, on `root` or under it.
std::vector<engine::Ref<engine::physics::Collider>> KillingColliders(const engine::Object& root) {
    std::vector<engine::Component*> killers;
    std::vector<KillPlayerOnCollides*> onCollides;
    root.GetComponentsInChildren(onCollides, true);
    killers.insert(killers.end(), onCollides.begin(), onCollides.end());
    std::vector<KillPlayerOnTrigger*> onTrigger;
    root.GetComponentsInChildren(onTrigger, true);
    killers.insert(killers.end(), onTrigger.begin(), onTrigger.end());
    std::vector<engine::Ref<engine::physics::Collider>> colliders;
    for (const engine::Component* killer : killers)
        for (engine::physics::Collider* collider : killer->Owner().GetComponents<engine::physics::Collider>())
            colliders.emplace_back(collider);
    return colliders;
}

// A collider's shape as a box in its object's own units: centre and half sizes.
std::pair<engine::Vec3, engine::Vec3> LocalBox(const engine::physics::Collider& collider) {
    const engine::physics::ShapeDesc shape = collider.Describe();
    engine::Vec3 half(shape.radius);
    if (shape.kind == engine::physics::ShapeKind::Box) half = 0.5f * shape.size;
    if (shape.kind == engine::physics::ShapeKind::Capsule)
        half[static_cast<int>(shape.direction)] = std::max(shape.radius, 0.5f * shape.height);
    return {shape.center, half};
}

// How far the collider reaches from `from` (world space), metres.
float Reach(const engine::physics::Collider& collider, engine::Vec3 from) {
    const auto [centre, half] = LocalBox(collider);
    const engine::Object& owner = collider.Owner();
    float reach = 0.0f;
    for (int corner = 0; corner < 8; ++corner) {
        const engine::Vec3 sign((corner & 1) ? 1.0f : -1.0f, (corner & 2) ? 1.0f : -1.0f, (corner & 4) ? 1.0f : -1.0f);
        reach = std::max(reach, glm::length(owner.TransformPoint(centre + sign * half) - from));
    }
    return reach;
}

// How far `point` lies from the closed path through the balls' centres, less their radius: how
// near the sweep comes to it.
float DistanceToSweep(std::span<const framing::Ball> sweep, engine::Vec3 point) {
    float nearest = std::numeric_limits<float>::infinity();
    for (size_t i = 0; i < sweep.size(); ++i) {
        const engine::Vec3 a = sweep[i].centre;
        const engine::Vec3 ab = sweep[(i + 1) % sweep.size()].centre - a;
        const float along =
            glm::dot(ab, ab) > 0.0f ? std::clamp(glm::dot(point - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f) : 0.0f;
        nearest = std::min(nearest, glm::length(point - (a + along * ab)) - sweep[i].radius);
    }
    return nearest;
}

}  // namespace

void CameraSystem::FindHazards() {
    _hazards.clear();
    engine::Engine& engine = GetEngine();
    const auto add = [this](engine::Object& moved, Hazard hazard) {
        for (const Hazard& known : _hazards)
            if (known.moved.Get() == &moved) return;
        hazard.moved = &moved;
        hazard.killing = KillingColliders(moved);
        if (!hazard.killing.empty()) _hazards.push_back(std::move(hazard));
    };
    for (RotatorObject* rotator : engine.FindComponents<RotatorObject>(true)) {
        Hazard hazard;
        hazard.rotator = rotator;
        add(rotator->Owner(), std::move(hazard));
    }
    const std::vector<TransformTweenerLoop*> loops = engine.FindComponents<TransformTweenerLoop>(true);
    for (TransformTweener* tweener : engine.FindComponents<TransformTweener>(true)) {
        Hazard hazard;
        // A loop finds its tweener when it starts, which may come after this.
        for (TransformTweenerLoop* loop : loops)
            if (loop->tweener.Get() == tweener ||
                (!loop->tweener && loop->Owner().GetComponent<TransformTweener>() == tweener))
                hazard.loop = loop;
        // A way longer than the view leads cannot be framed whole: it is a chase.
        if (const TransformTweenerLoop* loop = hazard.loop.Get())
            for (const engine::Ref<engine::Object>& a : loop->points)
                for (const engine::Ref<engine::Object>& b : loop->points)
                    if (a && b && glm::length(a->Position() - b->Position()) > leadDistance) hazard.chases = true;
        add(tweener->Owner(), std::move(hazard));
    }
    for (Pursuer* pursuer : engine.FindComponents<Pursuer>(true)) {
        Hazard hazard;
        hazard.chases = true;
        add(pursuer->Owner(), std::move(hazard));
    }
}

bool CameraSystem::AddSweep(const Hazard& hazard) {
    const engine::Object* moved = hazard.moved.Get();
    if (!moved) return false;
    engine::Vec3 pivot = moved->Position();
    if (const RotatorObject* rotator = hazard.rotator.Get();
        rotator && rotator->rotateType == RotateType::RotateAround && rotator->center)
        pivot = rotator->center->Position();
    float reach = 0.0f;
    bool any = false;
    for (const engine::Ref<engine::physics::Collider>& ref : hazard.killing)
        if (const engine::physics::Collider* collider = ref.Get()) {
            reach = std::max(reach, Reach(*collider, pivot));
            any = true;
        }
    if (!any) return false;
    // Turning, it sweeps the ball about its pivot; sliding, that ball at every point of its way.
    _pieceBalls.push_back({pivot, reach});
    if (const TransformTweenerLoop* loop = hazard.loop.Get())
        for (const engine::Ref<engine::Object>& point : loop->points)
            if (point) _pieceBalls.push_back({point->Position(), reach});
    return true;
}

bool CameraSystem::NearestPart(const Hazard& hazard, engine::Vec3 from, engine::Vec3& nearest) const {
    float best = std::numeric_limits<float>::infinity();
    for (const engine::Ref<engine::physics::Collider>& ref : hazard.killing) {
        const engine::physics::Collider* collider = ref.Get();
        if (!collider) continue;
        const auto [centre, half] = LocalBox(*collider);
        const engine::Object& owner = collider->Owner();
        const engine::Vec3 local = glm::clamp(owner.InverseTransformPoint(from), centre - half, centre + half);
        const engine::Vec3 at = owner.TransformPoint(local);
        if (glm::length(at - from) < best) {
            best = glm::length(at - from);
            nearest = at;
        }
    }
    return std::isfinite(best);
}

void CameraSystem::GatherPieces(const Player& figure) {
    _pieceBalls.clear();
    _aheadAt.clear();
    _ahead.clear();
    _chaser.clear();
    _held.clear();
    const engine::physics::Rigidbody* hips = figure.hipsRigidBody.Get();
    if (!hips) return;
    const engine::Vec3 from = hips->Owner().Position();
    // The nearest along x within holdAheadDistance, and the nearest hazard there.
    std::optional<Ahead> nextApparatus;
    std::optional<Ahead> nextHazard;
    float nextHazardDistance = holdAheadDistance;
    for (const engine::Object* apparatus : ApparatusAhead(figure)) {
        const Ahead piece{apparatus->Position().x, _pieceBalls.size(), 1};
        _pieceBalls.push_back({apparatus->Position(), apparatusRadius});
        _aheadAt.push_back(piece);
        if (!nextApparatus && glm::length(apparatus->Position() - from) <= holdAheadDistance) nextApparatus = piece;
    }
    float nearestChase = chaseDistance;
    for (const Hazard& hazard : _hazards) {
        const engine::Object* moved = hazard.moved.Get();
        if (!moved || !moved->ActiveInHierarchy()) continue;
        if (hazard.chases) {
            engine::Vec3 part;
            if (NearestPart(hazard, from, part) && glm::length(part - from) <= nearestChase) {
                nearestChase = glm::length(part - from);
                _chaser.assign(1, {part, apparatusRadius});
            }
            continue;
        }
        const size_t first = _pieceBalls.size();
        if (!AddSweep(hazard)) continue;
        const std::span<const framing::Ball> sweep(_pieceBalls.data() + first, _pieceBalls.size() - first);
        float nearX = std::numeric_limits<float>::infinity();
        float farX = -std::numeric_limits<float>::infinity();
        for (const framing::Ball& ball : sweep) {
            nearX = std::min(nearX, ball.centre.x - ball.radius);
            farX = std::max(farX, ball.centre.x + ball.radius);
        }
        const float distance = DistanceToSweep(sweep, from);
        // Shown until the figure is past the whole of it, like an apparatus half a metre behind.
        if (farX < from.x + 0.5f || distance > leadDistance) {
            _pieceBalls.resize(first);
            continue;
        }
        const Ahead piece{nearX, first, sweep.size()};
        _aheadAt.push_back(piece);
        if (distance <= nextHazardDistance) {
            nextHazardDistance = distance;
            nextHazard = piece;
        }
    }
    std::stable_sort(_aheadAt.begin(), _aheadAt.end(), [](const Ahead& a, const Ahead& b) { return a.x < b.x; });
    const auto piece = [this](const Ahead& at) { return framing::Piece(_pieceBalls.data() + at.first, at.count); };
    for (const Ahead& at : _aheadAt) _ahead.push_back(piece(at));
    if (nextApparatus) _held.push_back(piece(*nextApparatus));
    if (nextHazard) _held.push_back(piece(*nextHazard));
    if (!_chaser.empty()) _held.push_back(_chaser);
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
    if (alive && leadDistance > 0.0f) {
        GatherPieces(*figure);
    } else {
        _ahead.clear();
        _chaser.clear();
        _held.clear();
    }
    framing::Scene scene{_balls, _ahead, _chaser, followed->Position()};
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
    // The next apparatus within a kick's reach, the next hazard there and a near chaser are shown
    // now, not only eased towards: held in view too wherever the rig may stand to show them.
    const engine::Vec3 held =
        framing::HoldWith(scene.followed + _offset, _balls, _held, scene.followed, maxDistance, lens);
    _offset = held - scene.followed;
    rig->SetPosition(held - viewOffset);
}

}  // namespace Core
