#pragma once
// The T2's laser missile: a ballistic missile that explodes at once when it
// strikes a tank or another physics body, and otherwise plants itself in
// the ground, turns about its own axis to face its owner's hull, fires its
// two fixed beams for laserDuration and then explodes. The owner steers the
// beams by driving around the planted missile.
#include "combat/projectiles/BallisticMissile.h"
#include "combat/projectiles/LaserShell.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "framework/ui/AnimationCtrl.h"

namespace game {

class T2Missile : public BallisticMissile {
public:
    template <typename T>
    static engine::ComponentRegistry::Builder<T> Fields(engine::ComponentRegistry::Builder<T> b) {
        return BallisticMissile::Fields(std::move(b))
            .Field("leftLaser", &T2Missile::leftLaser)
            .Field("rightLaser", &T2Missile::rightLaser)
            .Field("laserDuration", &T2Missile::laserDuration);
    }

    void InitMissile(const engine::Vector3& originP, const engine::Vector3& velo,
                     const engine::Vector3& targetP) override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void LoseKinetic() override;
    void DisableAfterExplosion() override;
    void Start() override;
    void LateUpdate() override;

    // Server: tells the clients whose beams these are.
    void SetLookAtTarget(engine::Entity* source);
    void RpcSetLookAtTarget(engine::Entity* source);
    void UserCode_RpcSetLookAtTarget(engine::Entity* source);
    static const netcode::RemoteCallId kRpcSetLookAtTarget;

    AnimationCtrl transAnimation;  // the planting
    engine::Handle<LaserShell> leftLaser, rightLaser;
    float laserDuration = 3;  // seconds the beams fire
    bool lookAtSelfTank = false;
    engine::Handle<engine::Transform> lockTarget;  // the owner's hull, looked up once
    bool onGround = false;

private:
    void Plant(const engine::Vector3& contactNormal);
    engine::Routine BeamsThenExplode();
    void CloseBeams();
};

}  // namespace game
