/*
 * Launch places the body, stores the target and resets the flight state. From then on each control
 * step checks the air-bomb fuse, turns the nose, thrusts and lays the velocity along the nose.
 * Remote orders come in through the subscription made in Awake and replace only the target point,
 * which the next step steers to.
 */
#include "combat/projectiles/HomingMissile.h"

#include "combat/bodies/NetTankBody.h"
#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Renderer.h"
#include "combat/fx/BaseFX.h"

namespace game {
namespace {

using engine::Vector3;

}  // namespace

void HomingMissile::Awake() {
    BaseMissile::Awake();
    controlSubscription_ =
        RCMissileTriggerManager::OnMissileControlCommand(entity().world())
            .Subscribe([this](const RemoteMissileControlCommand& cmd) { OnMissileControlCommand(cmd); });
}

void HomingMissile::InitMissile(const Vector3& originP, const Vector3& velo, const Vector3& targetP) {
    const engine::Quaternion rot = engine::Quaternion::LookRotation(velo);
    transform().SetPositionAndRotation(originP, rot);
    if (rigidBody) {
        rigidBody->SetPosition(originP);
        rigidBody->SetRotation(rot);
        rigidBody->SetVelocity(velo);
        rigidBody->SetAngularVelocity(Vector3::zero);
    }
    targetPosition = targetP;
    ifLuanched = true;
    targetMaxDisSqr = (targetP - originP).sqrMagnitude();
    inBombPosition = false;
    // Runs last, so that the launch it starts finds the body already in place and moving.
    FlyerExplosionObject::Init();
}

void HomingMissile::DisableAfterExplosion() {
    BaseMissile::DisableAfterExplosion();
    ifLuanched = false;
}

void HomingMissile::InFixedUpdateControl() {
    if (isAirBomb) {
        // With squared distances of 25, 3, 1 and then 2, the 3 arms the fuse (the limit is 2² = 4)
        // and the 2, the first step away, sets it off.
        const float s = (targetPosition - transform().position()).sqrMagnitude();
        if (s < targetMaxDisSqr) {
            targetMaxDisSqr = s;
            if (!inBombPosition && s <= AIR_BOMB_EXPLO_RANGE * AIR_BOMB_EXPLO_RANGE) inBombPosition = true;
        } else if (inBombPosition) {
            TriggerExplosion();
            return;
        }
    }
    if (!rigidBody) return;
    if (IfMissileTowardsTarget()) {
        const Vector3 l = transform().InverseTransformPoint(targetPosition);
        // The length caps the turn at 0.4 times the speed. At speed 50 a target at local (3, 0,
        // 10) gives (3, 0, 3), so about 14.1 of the possible 20 goes into yaw; one straight ahead
        // gives no turn.
        const Vector3 v = Vector3(l.x, l.y, 0.3f * l.z).normalized() * (rigidBody->velocity().magnitude() * 0.4f);
        transform().Rotate(Vector3(-v.y, v.x, 0), engine::Space::Self);
        rigidBody->SetRotation(transform().rotation());
    }
    rigidBody->AddForce(transform().forward() * acceleratForce, engine::ForceMode::Acceleration);
    // Keeps the speed but drops sideways drift.
    rigidBody->SetVelocity(transform().forward() * rigidBody->velocity().magnitude());
}

bool HomingMissile::Obeys(const RemoteMissileControlCommand& cmd) const {
    if (!ifLuanched || rcControllable == RCMissileControllerType::None || !cmd.tankBody) return false;
    switch (rcControllable) {
        case RCMissileControllerType::All: return true;
        case RCMissileControllerType::Ally: {
            const NetTankBody* shooter = damageSource ? damageSource->GetComponent<NetTankBody>() : nullptr;
            // Team 0 is excluded, so two tanks without a team are not allies.
            return shooter && shooter->teamID() != 0 && shooter->teamID() == cmd.tankBody->teamID();
        }
        case RCMissileControllerType::OnlySelf: return damageSource && &cmd.tankBody->entity() == damageSource.get();
        default: return false;
    }
}

void HomingMissile::OnMissileControlCommand(const RemoteMissileControlCommand& cmd) {
    if (Obeys(cmd)) targetPosition = cmd.targetPos;
}

void RegisterHomingMissileTypes() {
    HomingMissile::Fields(engine::ComponentRegistry::Register<HomingMissile>("HomingMissile"));
}

}  // namespace game
