#pragma once
// The camera rig's follower: it keeps the rig on the transform it is given.
// For now it holds the target the local player's tank hands it.
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "framework/core/TEngineBehaviour.h"

namespace game {

class SmoothFollow : public TEngineBehaviour {
public:
    engine::Transform* Target() const { return target.get(); }
    void SetTarget(engine::Transform* t) { target = t; }

    engine::Handle<engine::Transform> target;
};

}  // namespace game
