#pragma once
// The first level's second guide step: once the launched figure tops out for the first time without
// a kick (the moment a kick is needed), the guides of `guideId` are activated, and the next tap
// completes them. The attach point `pulse` (a MaterialAnimator on the first ring) pulses from the
// start until the figure first catches anything. Only the player's very first level shows it: on
// a later pass through the same level (the progression repeats) the guide stays quiet.

#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace Core {

class MaterialAnimator;

class KickGuide : public engine::Component {
public:
    std::string guideId = "kick";
    engine::Ref<MaterialAnimator> pulse;

    bool Shown() const { return _shown; }

protected:
    void Start() override;
    void Update() override;

private:
    enum class Step { Waiting, Showing, Done };

    void Finish();

    Step _step = Step::Waiting;
    bool _shown = false;
    bool _firstLevel = false;
    bool _pulsing = false;
};

}  // namespace Core
