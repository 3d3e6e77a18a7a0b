#pragma once
// One small shell of a carrier that bursts (a cluster missile, an
// anti-aircraft shell). It is a child of the carrier's template that detaches
// itself when the carrier starts and waits hidden and inert, counted as
// exploded; the carrier throws it from its own pose at the moment of its
// explosion, and it explodes where it lands.
//
// Not networked and without a command: every peer runs the carrier's
// explosion, so every peer launches and explodes the sub-shells alike; as
// with every explosion, only the server's life objects take damage. It sits
// in the world's shell list, so force fields and shields act on it.
#include <optional>
#include <string>
#include <vector>

#include "combat/life/Damage.h"
#include "combat/projectiles/FlightParts.h"
#include "combat/projectiles/IFXTrans.h"
#include "combat/projectiles/ILoseKinetic.h"
#include "combat/projectiles/IShell.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Collision.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/core/TEngineBehaviour.h"

namespace engine {
class Collider;
class Entity;
class Renderer;
class Rigidbody;
class Transform;
class World;
}  // namespace engine

namespace game {

class AccelateForce;
class BaseFX;
class IConstruct_QuadObject;
class PositionInterpolation;
class TrailFX;

class SubExplosionObject : public TEngineBehaviour, public IShell, public ILoseKinetic, public IFXTrans {
public:
    // every started sub-shell of the current world
    static const std::vector<engine::Handle<SubExplosionObject>>& SubShellPool();

    // shell
    bool Exploded() const override { return exploded_; }
    bool IsIdle() const override { return exploded_; }
    engine::Rigidbody* MyRigidBody() override;
    engine::Collider* MyCollider() override;
    engine::Transform& MyTransform() override { return transform(); }
    engine::Entity* MyDamageSource() const override { return damageSource.get(); }
    void SetMyDamageSource(engine::Entity* source) override { damageSource = source; }
    void ChangeDirction(const engine::Vector3& dir, float velocityMultiply) override;
    void AddForce(const engine::Vector3& vec) override;
    void TriggerExplosion() override { ApplyTriggerExplosion(); }
    void SetDamageTrans() override;
    void TriggerOnHitByShell(const engine::Collision& collision) override;
    Damage ShellDamage() const override { return damage; }
    void LoseKinetic() override;
    engine::Transform* FXTrans() override;

    // the carrier
    // When the carrier starts: slot i, the launch point and a direction
    // spread `expand` forward in the carrier's space; then off the carrier.
    void ParentShellInitSubShell(int i, float expand);
    // When the carrier explodes: thrown from its slot on the carrier.
    virtual void InitSubShell(engine::Entity* damSource, float shellSpeed);

    // flight
    virtual void Init();
    virtual void ApplyTriggerExplosion();
    virtual void DisableAfterExplosion();
    virtual void PlayExplosionFX();
    virtual std::string ExplosionFXPath() const;
    virtual bool CanHurtSelf() const { return true; }
    void StartTrailFX();
    void StopTrailFX();

    // hooks
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

    template <typename T>
    static engine::ComponentRegistry::Builder<T> Fields(engine::ComponentRegistry::Builder<T> b) {
        return b.Field("damage", &SubExplosionObject::damage)
            .Field("parentShellTrans", &SubExplosionObject::parentShellTrans)
            .Field("rigidBody", &SubExplosionObject::rigidBody)
            .Field("render", &SubExplosionObject::render)
            .Field("colider", &SubExplosionObject::colider)
            .Field("extraRenders", &SubExplosionObject::extraRenders)
            .Field("explosionFX", &SubExplosionObject::explosionFX);
    }

    // template
    Damage damage;  // the carrier sets its values at each launch
    engine::Handle<engine::Transform> parentShellTrans;
    engine::Handle<engine::Rigidbody> rigidBody;
    engine::Handle<engine::Renderer> render;
    engine::Handle<engine::Collider> colider;
    std::vector<engine::Handle<engine::Renderer>> extraRenders;
    engine::Handle<BaseFX> explosionFX;  // not used

    // state
    engine::Handle<TrailFX> trailFX;
    engine::Handle<engine::Entity> damageSource;
    int index = 0;  // slot in the carrier
    engine::Vector3 startLocalPos;
    engine::Vector3 startLocalDir;
    std::optional<engine::Collision> cacheCollision;
    engine::Handle<engine::Collider> cachedCollider;
    bool lostedKinetic = false;

private:
    void LookUpParts();
    FlightParts Parts() const;

    bool exploded_ = true;  // parked counts as exploded
    bool inited_ = false;
    engine::Handle<PositionInterpolation> posInterpolation_;
    engine::Handle<AccelateForce> accelateForce_;
    engine::Handle<engine::Transform> trailRoot_;
    // reused by every hit on construct blocks of the world
    static std::vector<IConstruct_QuadObject*>& tempList(engine::World& world);
};

}  // namespace game
