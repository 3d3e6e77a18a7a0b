#pragma once
// The one component of a scene that advances every cooldown timer and buff
// property: each rendered frame it hands the scaled frame time to onUpdate.
// A scene without it counts no cooldown at all.
#include "engine/core/Event.h"
#include "framework/core/TEngineBehaviour.h"

namespace game {

class TimeCDController : public TEngineBehaviour {
public:
    // (scaled frame time, seconds)
    static engine::Event<float>& onUpdate();
    static inline float dt = 0.0f;  // the last time step handed out

    void Update() override;
};

}  // namespace game
