#pragma once
// The first level's teaching, in two steps that each show once. The kick: once the flying figure
// tops out without having kicked in the air (the moment a kick is needed), the guides of `guideId`
// are activated; the next tap completes them. The let-go: at the figure's first catch the guides
// of `letGoGuideId` are activated; the tap that throws the figure on completes them. A tap that
// throws the figure off a ring is not a kick in the air, so it does not count as having learnt
// the kick. The attach point `pulse` (a MaterialAnimator on the first ring) pulses from the start
// until the figure first catches anything.
//
// Only the first level of a fresh progression teaches: on any later level, and on a later pass
// through the same level (the progression repeats), both steps stay quiet.

#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace Core {

class MaterialAnimator;
class Player;

class KickGuide : public engine::Component {
public:
    std::string guideId = "kick";
    std::string letGoGuideId = "letgo";
    engine::Ref<MaterialAnimator> pulse;

    // Whether each step has been shown in this level (it may be gone again).
    bool Shown() const { return _kick.shown; }
    bool LetGoShown() const { return _letGo.shown; }

protected:
    void Start() override;
    void Update() override;

private:
    enum class Step { Waiting, Showing, Done };
    struct Teaching {
        Step step = Step::Waiting;
        bool shown = false;
    };

    void UpdateKick(const Player* player, bool tapped, bool hanging);
    void UpdateLetGo(const Player* player, bool tapped);
    void Show(Teaching& teaching, const std::string& id);
    void Finish(Teaching& teaching, const std::string& id);

    Teaching _kick;
    Teaching _letGo;
    bool _pulsing = false;
    bool _wasAttached = false;  // at the last update
};

}  // namespace Core
