#pragma once
// A quantum portal's transport of beams: a laser entering the portal leaves
// from its exit, a fixed offset away. (The portal's carrying of flying
// projectiles belongs to the skill that opens it.)
#include "engine/math/Vector3.h"
#include "framework/core/TEngineBehaviour.h"

namespace game {

class LaserShell;

class QuantumTransportSystem : public TEngineBehaviour {
public:
    // Where a beam that reaches the portal at hitPoint comes out.
    engine::Vector3 LaserTransporter(const LaserShell& /*laser*/, const engine::Vector3& hitPoint) const {
        return hitPoint + relateVector;
    }

    engine::Vector3 relateVector;  // from the entrance to the exit
};

}  // namespace game
