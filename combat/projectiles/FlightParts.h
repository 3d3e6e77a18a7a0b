#pragma once
// The parts a projectile switches on for each flight and off after its
// explosion (its renderers, collider, rigid body, render smoothing and extra
// gravity), shared by the pooled projectiles and the sub-shells, which are
// no projectiles of the pool but fly and go off the same way.
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Vector3.h"

namespace engine {
class Collider;
class Component;
class Renderer;
class Rigidbody;
}  // namespace engine

namespace game {

class AccelateForce;
class PositionInterpolation;

struct FlightParts {
    engine::Renderer* render = nullptr;
    const std::vector<engine::Handle<engine::Renderer>>* extraRenders = nullptr;
    engine::Collider* colider = nullptr;
    engine::Rigidbody* rigidBody = nullptr;
    PositionInterpolation* posInterpolation = nullptr;
    AccelateForce* accelateForce = nullptr;

    // Shown, colliding and without drag or gravity; woken when asked.
    void Arm(bool wakeBody) const;
    // Hidden, no longer colliding, asleep; every reusable part of owner
    // below it is reset.
    void Disarm(engine::Component& owner) const;
};

// Plays the pooled explosion effect of that path at a point, when the
// scene has effect pools.
void PlayPooledExplosionFX(const std::string& path, const engine::Vector3& at);

}  // namespace game
