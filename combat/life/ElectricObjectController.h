#pragma once
// A map prop that pushes and twists on demand: each AddForceZ or
// AddForceZBack drives its constant force forward or back for exactly one
// physics step (both in the same step cancel out). Meant to be bound to a
// control or an event of the map; the force and torque come from the map's
// template ("force", "torque", local to the prop).
#include "engine/core/Object.h"
#include "engine/math/Vector3.h"
#include "engine/physics/ConstantForce.h"
#include "framework/core/TEngineBehaviour.h"

namespace game {

class ElectricObjectController : public TEngineBehaviour {
public:
    void AddForceZ() { forceZ = true; }
    void AddForceZBack() { forceZBack = true; }

    void Awake() override;
    void FixedUpdate() override;

    engine::Handle<engine::ConstantForce> constForce;  // found on the entity when the template names none
    engine::Vector3 force;
    engine::Vector3 torque;
    bool forceZ = false;
    bool forceZBack = false;
};

}  // namespace game
