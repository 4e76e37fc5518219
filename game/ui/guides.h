#pragma once
// Tutorial steps marked in a level by guides: components with a text id that react when level
// logic activates, succeeds, neutralises or completes the step of that id through GuidesManager.
// MaterialAnimator makes an object's material pulse between two colours to draw the eye.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/render/material.h"
#include "game/framework/executor.h"
#include "game/framework/singleton_mono.h"
#include "game/ui/instructions.h"

namespace engine::render {
class Renderer;
}

namespace Core {

class Guide : public engine::Component {
public:
    std::string id;

    bool IsID(const std::string& otherID) const { return id == otherID; }

    virtual void Activate() {}
    virtual void MakeSuccess() {}
    virtual void Complete() {}
    virtual void MakeNeutral() {}
};

// Shows the hand gesture of typeOfGuide when activated.
class GuideWithTypeUIActivator : public Guide {
public:
    TypeOfGuide typeOfGuide = TypeOfGuide::HandDown;

    void Activate() override;
};

// Shows the screen controller's element uiElementID when activated, hides it when completed.
class GuideUIElementActivator : public Guide {
public:
    std::string uiElementID;

    void Activate() override;
    void Complete() override;
};

class GuidesManager : public SingletonMono<GuidesManager> {
public:
    // The guides on active objects of the loaded scenes, collected again when the list is empty or
    // its first entry is gone (a new level).
    const std::vector<engine::Ref<Guide>>& Guides();

    // Each calls the operation on every guide of `id`, in list order, skipping destroyed ones.
    void Activate(const std::string& id);
    void MakeSuccess(const std::string& id);
    void MakeNeutral(const std::string& id);
    void Complete(const std::string& id);

protected:
    void UseThisInsteadOfAwake() override {}

private:
    template <class Operation>
    void ForEachOf(const std::string& id, Operation operation);

    std::vector<engine::Ref<Guide>> _guides;
};

class MaterialAnimator : public TimeBasedExecutor {
public:
    engine::Ref<engine::render::Renderer> meshRenderer;
    float animWaitTime = 0.2f;  // seconds after each half of a pulse
    float animDuration = 0.5f;  // seconds; each half tweens over half of it
    engine::Vec4 endEmissionColor{1.0f, 0.0f, 0.0f, 1.0f};
    engine::Vec4 endColor{1.0f, 1.0f, 1.0f, 1.0f};
    bool emission = false;
    bool execute = false;
    float startAlpha = 0.0f;  // the alpha each second half fades back to

    void Execute() override;
    void StartAnimation();
    // The pulse ends after its current wait; the renderer gets the material copied at the last
    // Execute or StartAnimation back at once.
    void StopAnimation();

    bool CanAnimate() const { return _canAnimate; }

private:
    engine::Routine IE_Pulse();
    bool TakeOwnRenderer();

    engine::Vec4 _startEmissionColor{0.0f};
    engine::Vec4 _startColor{1.0f};
    std::optional<engine::render::Material> _defaultMaterial;
    bool _canAnimate = false;
    engine::RoutineHandle _pulse;
};

}  // namespace Core
