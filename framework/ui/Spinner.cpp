/*
 * Turns an entity at a steady speed, with the start step choosing between the frame update and the
 * physics update.
 */
#include "framework/ui/Spinner.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/scene/ComponentRegistry.h"

namespace game {
void Spinner::Start() {
    // Decided once: if the body is destroyed later, both updates return early and the turning
    // stops.
    hasRigidBody = static_cast<bool>(rigidBody);
    switch (axis) {
        case Axis::up: a = {0, 1, 0}; break;
        case Axis::forward: a = {0, 0, 1}; break;
        case Axis::right: a = {1, 0, 0}; break;
    }
}

void Spinner::Update() {
    if (hasRigidBody) return;
    transform().Rotate(a * (rotateSpeed * engine::Time::deltaTime()));
}

void Spinner::FixedUpdate() {
    if (!hasRigidBody || !rigidBody) return;
    // At 30 degrees per second and a 0.02 s step, this adds 0.6 degrees to the chosen angle.
    const engine::Vector3 euler =
        rigidBody->rotation().eulerAngles() + a * (rotateSpeed * engine::Time::fixedDeltaTime());
    rigidBody->MoveRotation(engine::Quaternion::Euler(euler.x, euler.y, euler.z));
}

void RegisterSpinnerTypes() {
    engine::ComponentRegistry::Register<Spinner>("Spinner")
        .Field("rotateSpeed", &Spinner::rotateSpeed)
        .Field("rigidBody", &Spinner::rigidBody)
        .Field("axis", &Spinner::axis);
}

}  // namespace game
