#include "game/ui/start_guide.h"

#include "engine/anim/animator.h"
#include "engine/core/object.h"
#include "game/framework/setup_problem.h"

namespace Core {

void StartGuide::Update() {
    // On the first frame rather than at Start: the instruction box hides itself at its own Start.
    if (_started) return;
    _started = true;
    Show();
}

void StartGuide::Show() {
    if (GuideWithTypeUI::IsNull()) {
        ReportSetupProblem(*this, "finds no Core.GuideWithTypeUI in the loaded scenes; nothing is shown");
        return;
    }
    GuideWithTypeUI& guide = GuideWithTypeUI::Instance();
    engine::Ref<engine::anim::Animator> hand = guide.animator;
    engine::Ref<StartGuide> self(this);
    _showing = true;
    guide.SetGuide(typeOfGuide, [hand, self] {
        if (engine::anim::Animator* animator = hand.Get()) animator->Owner().SetActive(false);
        if (StartGuide* owner = self.Get()) owner->_showing = false;
    });
    guide.SetInstructions(instruction, nullptr);
}

}  // namespace Core
