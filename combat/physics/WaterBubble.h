#pragma once
// The bubbles rising from a body that sinks, with their sound. Particles
// above waterY are removed, so none shows over the surface.
#include "framework/core/TEngineBehaviour.h"

namespace game {

class WaterBubble : public TEngineBehaviour {
public:
    void StartEmitBubble() { emitting = true; }
    // Bubbles already out rise on until they reach the surface.
    void StopEmitBubble() { emitting = false; }

    float waterY = 0;
    bool emitting = false;
};

}  // namespace game
