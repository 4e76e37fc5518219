#include "game/gameplay/level_bounds.h"

#include "engine/physics/rigidbody.h"
#include "game/framework/setup_problem.h"
#include "game/gameplay/play_manager.h"
#include "game/gameplay/player.h"

namespace Core {

namespace {

// The hips are where the kicks push, so they lead the figure out; the root stands in without them.
engine::Vec3 FigurePosition(const Player& figure) {
    if (const engine::physics::Rigidbody* hips = figure.hipsRigidBody.Get()) return hips->Position();
    return figure.Owner().Position();
}

}  // namespace

bool LevelBounds::Contains(engine::Vec3 world) const {
    return world.x >= min.x && world.x <= max.x && world.y >= min.y && world.y <= max.y;
}

void LevelBounds::Start() {
    if (!(min.x < max.x && min.y < max.y))
        ReportSetupProblem(*this, "max", "must be above and to the right of min on both axes");
}

void LevelBounds::FixedUpdate() {
    if (PlayManager::IsNull()) return;
    Player* figure = PlayManager::Instance().player.Get();
    // A figure waiting on its pillow is the content's to place; only a played one can be flung out.
    if (!figure || !figure->isAlive || !figure->isStarted) return;
    if (!Contains(FigurePosition(*figure))) figure->Kill();
}

}  // namespace Core
