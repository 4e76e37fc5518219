/*
 * Resolves each stored handle at the moment of the call and plays what is alive.
 */
#include "game/ui/win_confetti_player.h"

#include "engine/render/particles.h"

namespace Core {

void WinConfettiPlayer::Play() {
    for (const engine::Ref<engine::render::ParticleSystem>& effect : particles)
        if (engine::render::ParticleSystem* live = effect.Get()) live->Play();
}

}  // namespace Core
