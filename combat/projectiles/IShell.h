#pragma once
// A flying projectile as map objects, shields and skills see it: they test
// its state, turn it, push it, move it, set it off, and read its damage to
// price a brick hit. Flying projectiles and sub-explosions implement it.
#include "engine/math/Vector3.h"

namespace engine {
class Collider;
class Entity;
class Rigidbody;
class Transform;
struct Collision;
}  // namespace engine

namespace game {

class Damage;

class IShell {
public:
    virtual ~IShell() = default;

    // state
    virtual bool Exploded() const = 0;
    virtual bool IsIdle() const = 0;
    // parts; any may be none
    virtual engine::Rigidbody* MyRigidBody() = 0;
    virtual engine::Collider* MyCollider() = 0;
    virtual engine::Transform& MyTransform() = 0;
    virtual engine::Entity* MyDamageSource() const = 0;
    virtual void SetMyDamageSource(engine::Entity* source) = 0;

    // what others do to it
    // Nose along dir; speed times velocityMultiply.
    virtual void ChangeDirction(const engine::Vector3& dir, float velocityMultiply) = 0;
    // An acceleration for the next physics step.
    virtual void AddForce(const engine::Vector3& vec) = 0;
    virtual void TriggerExplosion() = 0;
    // The damage record learns which transform carries it.
    virtual void SetDamageTrans() = 0;
    // Server: the construct blocks above the hit collider take the hit.
    virtual void TriggerOnHitByShell(const engine::Collision& collision) = 0;
    // The record as it would hit now (a copy).
    virtual Damage ShellDamage() const = 0;
};

}  // namespace game
