#pragma once
// A tuning aid: three labels show which notification of the input manager came last and the
// press's last and total movement. After a release the movement labels are written once more a
// frame later, when the manager has reset its movement, so they read zero between presses.

#include <string>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "game/input/input_handler.h"

namespace engine::ui {
class Text;
}

namespace Core {

class InputDebugListener : public InputHandler {
public:
    engine::Ref<engine::ui::Text> deltaMovementText;
    engine::Ref<engine::ui::Text> totalMovementText;
    engine::Ref<engine::ui::Text> infoText;

    // "(x, y, z)" with two decimals, as the labels show a movement.
    static std::string VectorText(engine::Vec3 v);

protected:
    void OnTap() override;
    void OnTapUp() override;
    void OnTapHold() override;

private:
    engine::Routine SetMovementTexts();
    void WriteMovement();
};

}  // namespace Core
