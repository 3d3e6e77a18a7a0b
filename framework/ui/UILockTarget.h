#pragma once
// Pins an interface element over a 3D object: each late frame the element
// moves to the main camera's screen point of the target.
#include "engine/core/Behaviour.h"
#include "engine/core/Transform.h"

namespace game {

class UILockTarget : public engine::Behaviour {
public:
    engine::Handle<engine::Transform> lockTarget;

    void LateUpdate() override;
};

}  // namespace game
