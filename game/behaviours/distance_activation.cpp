/*
 * Switches objects by their distance from a reference object, with the test running on a watcher
 * apart from them. ActivatedObject::Start makes the watcher, subscribes to its events and
 * schedules StartActivate, which launches IE_Watch. Each test goes through HandleActivation, which
 * compares the wanted state with the watched object's IsActive and acts only on a change; the
 * watched object's handlers then do the switching or destroying. Either side may vanish first, so
 * both hold handles and check them before use.
 */
#include "game/behaviours/distance_activation.h"

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "game/framework/setup_problem.h"
#include "game/utility/function_delay_utility.h"

namespace Core {

namespace {
constexpr float kFirstTestDelay = 1.0f;   // seconds from the first frame to the watch's start
constexpr float kWatchStartDelay = 0.1f;  // seconds from the watch's start to its first test
}  // namespace

ObjectActivator* ActivatedObject::GetObjectActivator() const { return _objectActivator.Get(); }

void ActivatedObject::Start() {
    if (!disable) return;
    const std::string name = Owner().Name() + "_ObjectActivator";
    // Start runs only in a loaded scene.
    engine::Object& holder = Owner().GetScene()->CreateObject(name);
    _objectActivator = &AddObjectActivatorComponent(holder);
    // Handles rather than raw pointers go into the delayed call, since either object may be gone a
    // second later.
    engine::Ref<ObjectActivator> activator = _objectActivator;
    engine::Ref<ActivatedObject> self = this;
    // Handed over even when this object is gone by then: the watcher reports it.
    FunctionDelayUtility::CallDelayed(
        this,
        [activator, self] {
            if (ObjectActivator* a = activator.Get()) a->StartActivate(self.Get());
        },
        kFirstTestDelay);
    SubscribeEvents();
}

// The handlers are bound to this object, so a watcher that outlives it must not keep them.
void ActivatedObject::OnDestroy() { UnsubscribeEvents(); }

ObjectActivator& ActivatedObject::AddObjectActivatorComponent(engine::Object& holder) {
    if (deactivatePermanent) return holder.AddComponent<ObjectActivatorDestroyIfBehind>();
    return holder.AddComponent<ObjectActivator>();
}

void ActivatedObject::SubscribeEvents() {
    ObjectActivator* activator = _objectActivator.Get();
    if (!activator) return;
    activator->Activate.Add({this, &ActivatedObject::OnActivate});
    activator->Deactivate.Add({this, &ActivatedObject::OnDeactivate});
    activator->DeactivatePermanent.Add({this, &ActivatedObject::OnDeactivatePermanent});
}

void ActivatedObject::UnsubscribeEvents() {
    ObjectActivator* activator = _objectActivator.Get();
    if (!activator) return;
    activator->Activate.Remove({this, &ActivatedObject::OnActivate});
    activator->Deactivate.Remove({this, &ActivatedObject::OnDeactivate});
    activator->DeactivatePermanent.Remove({this, &ActivatedObject::OnDeactivatePermanent});
}

void ActivatedObjectUsingScenelet::OnActivate() { Owner().SetActive(true); }

void ActivatedObjectUsingScenelet::OnDeactivate() { Owner().SetActive(false); }

void ActivatedObjectUsingScenelet::OnDeactivatePermanent() { engine::Destroy(Owner()); }

void ObjectActivator::StartActivate(ActivatedObject* watched) {
    objectToActivate = watched;
    StartRoutine(IE_Watch());
}

// Looks the watched object up again after each wait, because it may have been destroyed meanwhile;
// one whose destruction is pending counts as gone.
engine::Routine ObjectActivator::IE_Watch() {
    co_await engine::Seconds(kWatchStartDelay);
    for (;;) {
        ActivatedObject* watched = objectToActivate.Get();
        if (!watched || watched->IsDestroyPending()) {
            engine::log::Warning("{} target object is destroyed", Owner().Name());
            co_return;
        }
        HandleActivation();
        // Read after the test: a change made meanwhile counts from this wait on.
        watched = objectToActivate.Get();
        // The handlers may have destroyed it during the test; going round without a wait reaches
        // the check above, which reports it and ends the routine.
        if (!watched) continue;
        co_await engine::Seconds(watched->checkInterval);
    }
}

bool ObjectActivator::TargetPosition(engine::Vec3& position) {
    ActivatedObject* watched = objectToActivate.Get();
    engine::Object* target = watched ? watched->targetObject.Get() : nullptr;
    if (target) {
        position = target->Position();
        return true;
    }
    if (watched && !_reportedNoTarget) {
        _reportedNoTarget = true;
        ReportSetupProblem(*watched, "targetObject", "is not set; the object stays as it is");
    }
    return false;
}

// With distanceToActivate 5, a distance of 5.0 already wants the object off; later far tests find
// IsActive false and raise nothing. Without a reference the state is left alone.
void ObjectActivator::HandleActivation() {
    ActivatedObject* watched = objectToActivate.Get();
    engine::Vec3 reference;
    if (!watched || !TargetPosition(reference)) return;
    const bool wantedActive = glm::distance(reference, watched->Owner().Position()) < watched->distanceToActivate;
    if (wantedActive && !watched->IsActive) {
        MakeObjectActivate();
        // Looked up again because a handler may have destroyed the object; IsActive changes only
        // after the handlers have run.
        if (ActivatedObject* still = objectToActivate.Get()) still->IsActive = true;
    } else if (!wantedActive && watched->IsActive) {
        MakeObjectDeactivate();
        if (ActivatedObject* still = objectToActivate.Get()) still->IsActive = false;
    }
}

void ObjectActivator::MakeObjectActivate() { Activate.Raise(); }

void ObjectActivator::MakeObjectDeactivate() { Deactivate.Raise(); }

void ObjectActivator::MakeObjectDestroy() {
    DeactivatePermanent.Raise();
    engine::Destroy(Owner());
}

// Runs only on the change from on to off, so the side is judged at that moment. With the reference
// at the origin facing (0, 0, 1), an object at (0, 0, -8) gives a dot product of -1 and is
// destroyed; one straight to the side gives 0 and is merely switched off.
void ObjectActivatorDestroyIfBehind::MakeObjectDeactivate() {
    ActivatedObject* watched = objectToActivate.Get();
    engine::Object* target = watched ? watched->targetObject.Get() : nullptr;
    if (!target) return;
    const engine::Vec3 toWatched = watched->Owner().Position() - target->Position();
    const float length = glm::length(toWatched);
    // The length test comes first to keep a zero length out of the division.
    const bool behind = length > 0.0f && glm::dot(toWatched / length, target->Forward()) < 0.0f;
    if (behind)
        MakeObjectDestroy();
    else
        ObjectActivator::MakeObjectDeactivate();
}

void ActivationTargetByTag::Update() {
    engine::Object* target = GetEngine().FindWithTag(targetTag);
    if (!target) return;
    std::vector<ActivatedObject*> watched;
    Owner().GetComponentsInChildren(watched, true);
    for (ActivatedObject* a : watched) a->targetObject = engine::Ref<engine::Object>(target);
    // After this single pass, objects added below later get no reference from here.
    SetEnabled(false);
}

}  // namespace Core
