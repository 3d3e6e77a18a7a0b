/*
 * Turns the flight plan of BallisticMotion into moves of the missile's body. InitMissile sets the
 * launch pose and starts the plan's clock, then InUpdateControl asks PoseAt for the pose at the
 * elapsed time and moves the rigid body there. From the dive on the plan no longer steers, and
 * gravity carries the body down.
 */
#include "combat/projectiles/BallisticMissile.h"

#include "engine/core/Entity.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Renderer.h"
#include "combat/fx/BaseFX.h"

namespace game {
namespace {

using engine::Quaternion;
using engine::Vector3;

}  // namespace

void BallisticMissile::InitMissile(const Vector3& originP, const Vector3& velo, const Vector3& targetP) {
    // Written directly, so a new launch resets the phase without a call to OnMissileAtState.
    currentState_ = BallisticMissileState::State0;
    // nose up, its back towards the launch direction
    const Quaternion rot = Quaternion::LookRotation(Vector3::up, velo);
    transform().SetPositionAndRotation(originP, rot);
    if (rigidBody) {
        rigidBody->SetPosition(originP);
        rigidBody->SetRotation(rot);
    }
    startPos = originP;
    // Must be set anew before InitMotion, because the planner reads it and may move its x and z.
    targetPos = targetP;
    FlyerExplosionObject::Init();
    InitMotion();
}

void BallisticMissile::InitMotion() {
    step5Setted = false;
    transform().SetParent(nullptr);
    startTime = engine::Time::time();
    ifLuanched = true;
    BallisticMotion::InitMotion(transform().position());
}

void BallisticMissile::OnLaunchedByCommand() { onCommandableObjectInit(entity().world()).Invoke(*this); }

void BallisticMissile::SetCurrentState(BallisticMissileState state) {
    if (state == currentState_) return;
    currentState_ = state;
    OnMissileAtState(state);
}

void BallisticMissile::InUpdateControl() {
    const Pose pose = PoseAt(engine::Time::time() - startTime);
    if (pose.state == BallisticMissileState::State6) {
        // Done once per flight: repeating it each frame would set the fall back to speed and lose
        // what gravity has added.
        if (!step5Setted) {
            step5Setted = true;
            const Quaternion down = Quaternion::LookRotation(Vector3::down);
            transform().SetRotation(down);
            if (rigidBody) {
                rigidBody->SetUseGravity(true);
                rigidBody->SetRotation(down);
                rigidBody->SetVelocity(Vector3(0, -speed, 0));
            }
        }
    } else if (rigidBody) {
        rigidBody->MovePosition(pose.position);
        // A zero facing holds no direction to look along, so the climb keeps its launch rotation.
        if (pose.facing != Vector3::zero) rigidBody->MoveRotation(Quaternion::LookRotation(pose.facing));
    }
    SetCurrentState(pose.state);
}

void RegisterBallisticMissileTypes() {
    BallisticMissile::Fields(engine::ComponentRegistry::Register<BallisticMissile>("BallisticMissile"));
}

}  // namespace game
