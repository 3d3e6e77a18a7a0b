#pragma once
// A flying projectile (shells, missiles): a commandable explosion object
// with a trail, a launch sound and the IShell face through which map objects
// and skills turn, push, move or set it off. Its contacts also hit the
// construct blocks above the collider struck.
#include <string>
#include <vector>

#include "combat/projectiles/CommandAbleExplosionObject.h"
#include "combat/projectiles/IFXTrans.h"
#include "combat/projectiles/IShell.h"

namespace engine {
class AudioSource;
class World;
}  // namespace engine

namespace game {

class IConstruct_QuadObject;
class TrailFX;

class FlyerExplosionObject : public CommandAbleExplosionObject, public IShell, public IFXTrans {
public:
    ~FlyerExplosionObject() override;

    // every live flying projectile of the current world, in start order
    static const std::vector<engine::Handle<FlyerExplosionObject>>& FlyerExplosionObjectsPool();
    // the same objects as shells, and the sub-shells of the current world
    static std::vector<IShell*> IShellPool();
    // at every launch, of the current world or of the given one
    static engine::Event<FlyerExplosionObject&>& onFlyerObjectInit();
    static engine::Event<FlyerExplosionObject&>& onFlyerObjectInit(engine::World& world);

    // shell
    bool Exploded() const override { return exploded; }
    bool IsIdle() const override { return CommandAbleExplosionObject::IsIdle(); }
    engine::Rigidbody* MyRigidBody() override { return rigidBody.get(); }
    engine::Collider* MyCollider() override { return colider.get(); }
    engine::Transform& MyTransform() override { return transform(); }
    engine::Entity* MyDamageSource() const override { return damageSource.get(); }
    void SetMyDamageSource(engine::Entity* source) override { damageSource = source; }
    // Nose along dir, at the old speed times velocityMultiply.
    void ChangeDirction(const engine::Vector3& dir, float velocityMultiply) override;
    void AddForce(const engine::Vector3& vec) override { CommandAbleExplosionObject::AddForce(vec); }
    void TriggerExplosion() override { CommandAbleExplosionObject::TriggerExplosion(); }
    void SetDamageTrans() override;
    void TriggerOnHitByShell(const engine::Collision& collision) override;
    Damage ShellDamage() const override { return FlightDamage(); }

    // A jump to newPos: smoothing and trail restart so no streak joins the two places.
    void Transport(const engine::Vector3& newPos);
    void LoseKinetic() override;

    // sound and trail
    virtual std::string LuanchSoundPath() const = 0;
    virtual void PlayLaunchSound();
    virtual std::string TrailFXPath() const = 0;
    void StartTrailFX();
    void StopTrailFX();
    // The smoothing child when there is one, else the projectile.
    engine::Transform* FXTrans() override;

    // flight
    void Init() override;
    void DisableAfterExplosion() override;

    // hooks
    void Start() override;
    void OnDestroy() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

    engine::Handle<engine::AudioSource> luanchSound;  // made on first use
    engine::Handle<TrailFX> trailFX;                  // while a trail plays
    float initTime = 0;                               // game time of the last launch
    engine::Vector3 initPos;                          // position at the last launch
    engine::Handle<engine::Transform> trailRoot;

private:
    // reused by every hit on construct blocks of the world
    static std::vector<IConstruct_QuadObject*>& tempList(engine::World& world);
};

}  // namespace game
