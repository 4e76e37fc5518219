#pragma once
// The start screen's teaching: the hand guide demonstrates a gesture with an instruction text
// until the player's first tap, which also starts play. The hand is hidden when the guide is
// dismissed, since the guide itself only returns it to rest.

#include "engine/core/component.h"
#include "game/ui/instructions.h"

namespace Core {

class StartGuide : public engine::Component {
public:
    TypeOfGuide typeOfGuide = TypeOfGuide::HandTap;
    InstructionType instruction = InstructionType::TapToStart;

    // The guide has been shown and not dismissed yet.
    bool Showing() const { return _showing; }

protected:
    void Update() override;

private:
    void Show();

    bool _started = false;
    bool _showing = false;
};

}  // namespace Core
