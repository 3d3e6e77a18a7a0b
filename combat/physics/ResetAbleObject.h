#pragma once
// A prop that a revive checkpoint puts back where the level placed it. Its
// rigid body, if any, sleeps from the start so the prop stays put until
// something touches it.
#include "combat/physics/IResetSelf.h"
#include "engine/core/Object.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Rigidbody.h"
#include "framework/core/TEngineBehaviour.h"

namespace game {

class ResetAbleObject : public TEngineBehaviour, public IResetSelf {
public:
    void ResetSelf() override;

    engine::Vector3 oPos;
    engine::Quaternion oRotation;
    engine::Handle<engine::Rigidbody> rigidBody;

    void Start() override;
};

}  // namespace game
