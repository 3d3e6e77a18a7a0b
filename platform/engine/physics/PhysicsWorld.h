#pragma once
// The physics of one engine world, on Bullet, as a world service. Every
// enabled collider and rigid body of the world's active entities is in it.
// Each physics step of the world's loop (after the fixed updates):
//   1. pull in what the game moved: transforms of static colliders, of
//      kinematic bodies (swept, so they push) and of dynamic bodies (teleports),
//      plus layer and hierarchy changes;
//   2. apply constant forces and simulate one step of the fixed length;
//   3. write the dynamic bodies' poses back to their transforms;
//   4. report contact and trigger changes to the behaviours of the entities
//      involved: those of the collider's entity, then those of its rigid
//      body's entity when that is another one. Exits come first, then enters,
//      then stays, each in the order the colliders were created. A pair that
//      starts touching gets an enter and, from the next step on, a stay after
//      every step; a pair that parts, or loses a collider (disabled, destroyed,
//      deactivated), gets an exit after the next step. Reports reach every
//      behaviour of an active entity, enabled or not, so that one can switch
//      itself on in response; a trigger exit whose other collider was
//      destroyed is not reported.
//
// Pairs: a trigger overlapping anything, or a solid collider touching another
// one, when at least one side moves with a rigid body (solid pairs need a
// dynamic one), neither body has collision detection off, and the layer
// matrix allows the two layers. A compound body is filtered by its own
// entity's layer; queries test each collider's own layer.
#include <cstdint>
#include <memory>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Event.h"
#include "engine/core/World.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/RaycastHit.h"

class btRigidBody;

namespace engine {

class Collider;
class ConstantForce;
class Rigidbody;

// Rigidbody settings that reach the simulation (engine internals).
enum BodyChange : uint32_t {
    kBodyMass = 1u << 0,
    kBodyDamping = 1u << 1,
    kBodyGravity = 1u << 2,
    kBodyKinematic = 1u << 3,
    kBodyDetect = 1u << 4,
    kBodyCenterOfMass = 1u << 5,
    kBodyContinuous = 1u << 6,
};

class PhysicsWorld : public WorldService {
public:
    static constexpr Vector3 kDefaultGravity{0.0f, -9.81f, 0.0f};

    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // settings; each scene sets gravity from its "settings" ("gravity": [x, y, z]),
    // kDefaultGravity when it names none
    const Vector3& gravity() const { return gravity_; }
    void SetGravity(const Vector3& gravity);
    void IgnoreLayerCollision(int layer1, int layer2, bool ignore);
    bool GetIgnoreLayerCollision(int layer1, int layer2) const;
    bool queriesHitTriggers() const { return queriesHitTriggers_; }
    void SetQueriesHitTriggers(bool hit) { queriesHitTriggers_ = hit; }

    // simulation
    void Simulate(float step);
    void SyncTransforms();

    // queries (see Physics); direction need not be unit length
    bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, uint32_t layerMask,
                 QueryTriggerInteraction triggers, RaycastHit* hit);
    void RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance, uint32_t layerMask,
                    QueryTriggerInteraction triggers, std::vector<RaycastHit>& out);
    bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, float maxDistance,
                    uint32_t layerMask, QueryTriggerInteraction triggers, RaycastHit* hit);
    bool BoxCast(const Vector3& center, const Vector3& halfExtents, const Quaternion& orientation,
                 const Vector3& direction, float maxDistance, uint32_t layerMask, QueryTriggerInteraction triggers,
                 RaycastHit* hit);
    void OverlapSphere(const Vector3& position, float radius, uint32_t layerMask, QueryTriggerInteraction triggers,
                       std::vector<Collider*>& out);
    void OverlapBox(const Vector3& center, const Vector3& halfExtents, const Quaternion& orientation,
                    uint32_t layerMask, QueryTriggerInteraction triggers, std::vector<Collider*>& out);

    // Every collider taking part, in creation order.
    std::vector<Collider*> Colliders();
    int bodyCount() const;
    int stepCount() const { return steps_; }

    // engine internals: components register and report changes here
    void Add(Collider& collider);
    void Remove(Collider& collider);
    void ShapeChanged(Collider& collider);
    void Add(Rigidbody& body);
    void Remove(Rigidbody& body);
    void BodyChanged(Rigidbody& body, uint32_t what);
    void Add(ConstantForce& force);
    void Remove(ConstantForce& force);
    bool RaycastCollider(const Collider& collider, const Vector3& origin, const Vector3& direction, float maxDistance,
                         RaycastHit& hit);
    // Applies pending registrations and shape changes (before steps and queries).
    void Flush() {
        if (pending_) FlushNow();
    }

    struct Impl;

private:
    void FlushNow();
    void ApplySceneSettings(const nlohmann::json& settings);
    static void TakePending(Rigidbody& rb, btRigidBody& body);
    bool Resolve(QueryTriggerInteraction triggers) const {
        return triggers == QueryTriggerInteraction::UseGlobal ? queriesHitTriggers_
                                                              : triggers == QueryTriggerInteraction::Collide;
    }

    World& world_;
    std::unique_ptr<Impl> impl_;
    Vector3 gravity_ = kDefaultGravity;
    bool queriesHitTriggers_ = true;
    bool pending_ = false;
    int steps_ = 0;
    Subscription stepSubscription_;
    Subscription settingsSubscription_;
};

}  // namespace engine
