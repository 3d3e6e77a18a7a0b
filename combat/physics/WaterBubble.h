#pragma once
// The bubbles rising from a body that is fully under water and cannot live
// there, with their sound. No bubble rises out of the water: a live particle
// above waterY ends at once, and the system stops when its entity is above
// the surface with nothing left alive.
#include <vector>

#include "engine/render/ParticleSystem.h"
#include "framework/core/TEngineBehaviour.h"

namespace game {

class WaterBubble : public TEngineBehaviour {
public:
    void InitWithWaterY(float y) { waterY = y; }
    void StartEmitBubble();
    // Bubbles already out rise on until they reach the surface.
    void StopEmitBubble();

    float waterY = 0;
    bool emitting = false;

    void Update() override;

private:
    engine::ParticleSystem* Particles();

    engine::Handle<engine::ParticleSystem> myParticle;
    std::vector<engine::Particle> scratch_;  // reused every frame
};

}  // namespace game
