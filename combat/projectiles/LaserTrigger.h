#pragma once
// A map switch worked by a laser: a beam touching a collider tagged
// "LaserTrigger" runs the callbacks bound here, every frame it touches.
#include "engine/core/Event.h"
#include "framework/core/TEngineBehaviour.h"

namespace game {

class LaserTrigger : public TEngineBehaviour {
public:
    void OnLaserHit() { events(); }

    engine::Event<> events;
};

}  // namespace game
