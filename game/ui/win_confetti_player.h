#pragma once
// The confetti of a won level: plays its particle effects when content calls Play (the goal's
// arrival, for one).

#include <vector>

#include "engine/core/handle.h"
#include "game/framework/singleton_mono.h"

namespace engine::render {
class ParticleSystem;
}

namespace Core {

class WinConfettiPlayer : public SingletonMono<WinConfettiPlayer> {
public:
    std::vector<engine::Ref<engine::render::ParticleSystem>> particles;

    // Starts each effect in list order; effects already destroyed are skipped.
    void Play();

protected:
    void UseThisInsteadOfAwake() override {}
};

}  // namespace Core
