#pragma once
// Makes concrete tubes heavy: a body named like a concrete tube that enters
// this invisible trigger gets the mass of 50, so tanks can no longer shove it
// about. Every peer.
#include "framework/core/TEngineBehaviour.h"

namespace engine {
class Collider;
}

namespace game {

class TubeControlHelper : public TEngineBehaviour {
public:
    static constexpr const char* strConcreteTube = "ConcreteTube";
    static constexpr float kTubeMass = 50;

    void Awake() override;
    void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
