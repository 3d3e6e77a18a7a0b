#pragma once
// Marks where a rigid body's centre of mass sits: the body takes this
// component's local position as its centre when it wakes, so a tank can
// carry its weight low and not tip over on every slope.
#include "engine/core/Object.h"
#include "engine/physics/Rigidbody.h"
#include "framework/core/TEngineBehaviour.h"

namespace game {

class MassCenterSetter : public TEngineBehaviour {
public:
    engine::Handle<engine::Rigidbody> rigidBody;  // from the template

    void Awake() override;
};

}  // namespace game
