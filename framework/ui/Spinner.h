#pragma once
// Turns its entity about one local axis at a steady speed: each frame, or
// through its rigid body's move-rotation in each physics step when it has one.
#include "engine/math/Vector3.h"
#include "engine/physics/Rigidbody.h"
#include "framework/core/TEngineBehaviour.h"

namespace game {

class Spinner : public TEngineBehaviour {
public:
    enum class Axis : int32_t { up = 0, forward = 1, right = 2 };

    float rotateSpeed = 30.0f;  // degrees per second
    engine::Handle<engine::Rigidbody> rigidBody;
    bool hasRigidBody = false;
    Axis axis = Axis::up;
    engine::Vector3 a{0, 1, 0};

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
};

}  // namespace game
