/*
 * Passes calls for a tutorial step id on to the matching guides of the loaded scenes, and runs a
 * repeating colour pulse on a renderer's material. GuidesManager keeps a cached list and applies
 * the requested operation to the live guides whose id matches; the two activators turn that into a
 * hand gesture or a UI element event. The pulse side copies the renderer's material first and then
 * tweens from a routine, so a stop can put the copy back at once while the routine winds down by
 * itself.
 */
#include "game/ui/guides.h"

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/render/renderer.h"
#include "engine/tween/tween.h"
#include "game/events/game_events.h"
#include "game/framework/setup_problem.h"

namespace Core {

namespace {

template <class T>
T* LiveGuide(const engine::Ref<T>& reference) {
    T* target = reference.Get();
    return target && !target->IsDestroyPending() ? target : nullptr;
}

}  // namespace

// The one-argument SetGuide leaves a completion callback that is already stored in place, so that
// callback runs when this gesture is dismissed.
void GuideWithTypeUIActivator::Activate() { GuideWithTypeUI::Instance().SetGuide(typeOfGuide); }

void GuideUIElementActivator::Activate() { SetActiveUIElementEvent::Send(uiElementID, true); }

void GuideUIElementActivator::Complete() { SetActiveUIElementEvent::Send(uiElementID, false); }

// Tests just the first entry, so the death of a later guide does not cause a rebuild and users of
// the list must check the entries themselves. While no guide exists the list stays empty and each
// call searches again.
const std::vector<engine::Ref<Guide>>& GuidesManager::Guides() {
    if (_guides.empty() || !LiveGuide(_guides.front())) {
        _guides.clear();
        for (Guide* guide : GetEngine().FindComponents<Guide>()) _guides.emplace_back(guide);
    }
    return _guides;
}

template <class Operation>
void GuidesManager::ForEachOf(const std::string& id, Operation operation) {
    // A copy: a guide's reaction may load or unload scenes and so refresh the list.
    const std::vector<engine::Ref<Guide>> guides = Guides();
    // Liveness is tested right before each call, so a guide destroyed by an earlier guide's
    // reaction is passed over.
    for (const engine::Ref<Guide>& entry : guides)
        if (Guide* guide = LiveGuide(entry); guide && guide->IsID(id)) operation(*guide);
}

void GuidesManager::Activate(const std::string& id) {
    ForEachOf(id, [](Guide& guide) { guide.Activate(); });
}
void GuidesManager::MakeSuccess(const std::string& id) {
    ForEachOf(id, [](Guide& guide) { guide.MakeSuccess(); });
}
void GuidesManager::MakeNeutral(const std::string& id) {
    ForEachOf(id, [](Guide& guide) { guide.MakeNeutral(); });
}
void GuidesManager::Complete(const std::string& id) {
    ForEachOf(id, [](Guide& guide) { guide.Complete(); });
}

// On success meshRenderer is the renderer of this object, even if the scene had set another, and
// _defaultMaterial holds a value, which Execute dereferences without a test.
bool MaterialAnimator::TakeOwnRenderer() {
    auto* own = Owner().GetComponent<engine::render::Renderer>();
    if (!own) {
        ReportSetupProblem(*this, "meshRenderer", "has no Engine renderer on its own object; nothing pulses");
        return false;
    }
    meshRenderer = own;
    std::shared_ptr<engine::render::Material> material = own->SharedMaterial();
    _defaultMaterial = material ? *material : engine::render::Material();
    return true;
}

void MaterialAnimator::Execute() {
    if (!TakeOwnRenderer()) return;
    if (_defaultMaterial->HasColor(engine::render::kColorProperty)) _startColor = _defaultMaterial->Color();
    if (execute) StartAnimation();
}

void MaterialAnimator::StartAnimation() {
    if (!meshRenderer && !TakeOwnRenderer()) return;
    // A renderer given by the scene and started without Execute still gets its look back on a stop.
    if (!_defaultMaterial) {
        std::shared_ptr<engine::render::Material> material = meshRenderer->SharedMaterial();
        _defaultMaterial = material ? *material : engine::render::Material();
    }
    _canAnimate = true;
    // One pulse at a time: a pulse left over from before a stop would tween a replaced material.
    StopRoutine(_pulse);
    _pulse = StartRoutine(IE_Pulse());
}

// Leaves the routine to end by itself; _pulse keeps its handle so that the next start can stop it.
void MaterialAnimator::StopAnimation() {
    _canAnimate = false;
    engine::render::Renderer* renderer = meshRenderer.Get();
    if (renderer && _defaultMaterial) renderer->SetMaterial(*_defaultMaterial);
}

engine::Routine MaterialAnimator::IE_Pulse() {
    using engine::render::kColorProperty;
    using engine::render::kEmissionColorProperty;
    using engine::render::Material;
    engine::render::Renderer* renderer = meshRenderer.Get();
    if (!renderer) co_return;
    renderer->GetMaterial();
    // The tweens hold this instance, so after a stop they finish on it, not on the restored copy.
    std::shared_ptr<Material> instance = renderer->SharedMaterial();
    if (!instance) co_return;
    _startEmissionColor = instance->GetColor(kEmissionColorProperty);
    // Read again because StartAnimation can run without Execute; a material without the colour
    // property keeps the earlier _startColor.
    if (instance->HasColor(kColorProperty)) _startColor = instance->Color();
    if (emission) instance->EnableKeyword(engine::render::kEmissionKeyword);

    // Alpha has a tween of its own because the second half fades to startAlpha, whatever
    // _startColor.w is. Its setter rereads the colour so that it keeps the r, g and b the colour
    // tween has reached.
    auto half = [instance](engine::Object& target, engine::Vec4 color, engine::Vec4 emissionColor, float alpha,
                           float duration) {
        engine::tween::To([instance] { return instance->Color(); },
                          [instance](engine::Vec4 c) { instance->SetColor(c); }, color, duration)
            .SetTarget(target);
        engine::tween::To([instance] { return instance->GetColor(kEmissionColorProperty); },
                          [instance](engine::Vec4 c) { instance->SetColor(kEmissionColorProperty, c); }, emissionColor,
                          duration)
            .SetTarget(target);
        engine::tween::To([instance] { return instance->Color().w; },
                          [instance](float a) {
                              engine::Vec4 c = instance->Color();
                              c.w = a;
                              instance->SetColor(c);
                          },
                          alpha, duration)
            .SetTarget(target);
    };

    const float d = animDuration * 0.5f;
    // With the default times d is 0.25, so each half waits 0.2 + 0.25 = 0.45 seconds and a pulse
    // takes about 0.9. The loop tests _canAnimate between full pulses, but the renderer after each
    // wait, since it may be gone by then.
    while (_canAnimate && meshRenderer) {
        half(meshRenderer->Owner(), endColor, endEmissionColor, endColor.w, d);
        co_await engine::Seconds(animWaitTime + d);
        if (!meshRenderer) co_return;
        half(meshRenderer->Owner(), _startColor, _startEmissionColor, startAlpha, d);
        co_await engine::Seconds(animWaitTime + d);
    }
}

}  // namespace Core
