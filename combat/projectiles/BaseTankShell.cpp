/*
 * Launches a tank shell from its command and keeps its nose, thrust and bounces consistent while
 * physics flies it. A command is stored by InitWithBytesCommand on the server or OnDeserialize on
 * a client, and CheckAndExcuteCommand turns it into a launch when its frame is due. In flight
 * MFixedUpdate adds rocket thrust along the nose, and MLateUpdate turns the nose into the velocity
 * and saves that velocity in cachedVelocity. Reflect depends on this saved value, because by the
 * time a contact is reported the body's own velocity may have changed.
 */
#include "combat/projectiles/BaseTankShell.h"

#include <cmath>

#include "combat/net/NetworkCodecs.h"
#include "combat/net/Xtension.h"
#include "data/tables/TableReader.h"
#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "framework/tools/ResourcePath.h"

namespace game {
namespace {

// The command codecs, wherever this class is linked.

// A command that would put the shell nowhere is refused, once logged.
bool UsableShell(const ShellCommand& c) {
    // Both vectors are checked because the launch uses one as the position and the other as the
    // velocity.
    if (Finite(c.origin) && Finite(c.velocityOrTargetPos)) return true;
    if (const auto& log = DLoger::Error()) log->L("炮弹指令的位置或速度不是有限数，已丢弃");
    return false;
}

bool SameCommand(const ShellCommand& a, const ShellCommand& b) {
    return a.frame == b.frame && a.origin == b.origin && a.velocityOrTargetPos == b.velocityOrTargetPos;
}

}  // namespace

void BaseTankShell::InitTankShell(const engine::Vector3& pos, const engine::Vector3& velo) {
    transform().SetPosition(pos);
    // A zero velocity has no direction, so the shell then keeps the way it faces.
    if (velo.sqrMagnitude() > 0) transform().SetForward(velo);
    if (rigidBody) {
        rigidBody->SetVelocity(velo);
        // Clears the spin left from an earlier flight or contact, which would turn the nose away
        // from the path.
        rigidBody->SetAngularVelocity(engine::Vector3::zero);
    }
    shellSpeed = velo.magnitude();
    Init();
}

float BaseTankShell::RocketAcceleration() {
    // A flag marks the value as read, so a table value of 0 is kept as well and not looked up
    // again. The first call replaces the value from the template.
    if (!rocketAccelerationInited) {
        rocketAcceleration = Tables::In(entity().world()).DefaultGameConfig().rocket_assisted_acceleration;
        rocketAccelerationInited = true;
    }
    return rocketAcceleration;
}

// ---------------------------------------------------------------- the command

bool BaseTankShell::InitWithBytesCommand(std::span<const uint8_t> cmdBytes) {
    const auto cmd = Xtension::TryRead<ShellCommand>(cmdBytes, "ShellCommand");
    // Nothing is stored, marked or moved for a refused command.
    if (!cmd || !UsableShell(*cmd)) return false;
    const ShellCommand old = shellCommand_;
    shellCommand_ = *cmd;
    SetDirtyBit(kShellCommandBit);
    // A host's own client gets no delta of it.
    if (IsHostWithLocalClient()) OnUpdateCommand(old, shellCommand_);
    // Puts the waiting shell at the muzzle, facing its flight; the body gets its velocity only in
    // InitTankShell.
    transform().SetPosition(cmd->origin);
    if (cmd->velocityOrTargetPos.sqrMagnitude() > 0) transform().SetForward(cmd->velocityOrTargetPos);
    return true;
}

void BaseTankShell::OnUpdateCommand(const ShellCommand&, const ShellCommand& newCmd) {
    AcceptCommandFrame(newCmd.frame);
}

void BaseTankShell::CheckAndExcuteCommand() {
    // The stored command stays after a launch, so ShouldLaunch alone decides whether its frame
    // still calls for one.
    if (!ShouldLaunch(shellCommand_.frame)) return;
    InitTankShell(shellCommand_.origin, shellCommand_.velocityOrTargetPos);
    FinishLaunch();
}

std::string BaseTankShell::TrailFXPath() const { return ResourcePath::TankShellTrailFXName(); }
std::string BaseTankShell::LuanchSoundPath() const { return ResourcePath::fire; }

// ---------------------------------------------------------------- hooks

void BaseTankShell::MFixedUpdate() {
    FlyerExplosionObject::MFixedUpdate();
    if (exploded || !damage.isRocketAssisted || !rigidBody) return;
    // Acceleration mode leaves the mass out, so heavy and light shells gain the same speed. The
    // thrust follows the nose, which MLateUpdate keeps in the direction of flight.
    rigidBody->AddForce(transform().forward() * RocketAcceleration(), engine::ForceMode::Acceleration);
}

void BaseTankShell::MLateUpdate() {
    if (!rigidBody) return;
    const engine::Vector3 v = rigidBody->velocity();
    // A shell that stops keeps its last nose direction.
    if (v.sqrMagnitude() > 0) transform().SetForward(v);
    // A standstill is saved as well, so Reflect sees a zero velocity and falls back to the nose
    // direction.
    cachedVelocity = v;
}

void BaseTankShell::Reflect(const engine::Collision& collision) {
    // Moves the shell by the unscaled length of its mesh along its present nose, before the nose
    // is turned to the new course.
    if (const auto* mesh = GetComponentInChildren<engine::MeshFilter>(true); mesh && mesh->sharedMesh())
        transform().SetPosition(transform().position() + transform().forward() * mesh->sharedMesh()->bounds().size().z);
    // The nose as it came in: the contact step may already have spun the body.
    const engine::Vector3 incoming =
        cachedVelocity.sqrMagnitude() > 0 ? cachedVelocity.normalized() : transform().forward();
    // Mirrors the incoming direction at the surface: (0.6, -0.8, 0) on a floor with normal (0, 1,
    // 0) leaves as (0.6, 0.8, 0). Without a contact point there is no normal, and the present nose
    // direction is used.
    if (collision.contactCount() > 0)
        transform().SetForward(engine::Vector3::Reflect(incoming, collision.GetContact(0).normal));
    // The bounce keeps the full speed of the last frame: a shell that came in at 12 m/s leaves at
    // 12 m/s.
    const engine::Vector3 velocity = transform().forward() * cachedVelocity.magnitude();
    if (rigidBody) {
        rigidBody->SetVelocity(velocity);
        rigidBody->SetAngularVelocity(engine::Vector3::zero);
    }
    if (velocity.sqrMagnitude() > 0) transform().SetForward(velocity);
}

void BaseTankShell::OnCollisionEnter(const engine::Collision& collision) {
    if (collision.collider && collision.collider->CompareTag(kReflectorTag)) {
        Reflect(collision);
        // Returning here keeps the contact from the base class, whose handling would end the
        // flight. The number of bounces is not limited.
        return;
    }
    FlyerExplosionObject::OnCollisionEnter(collision);
}

bool BaseTankShell::OnSerialize(netcode::NetworkWriter& w, bool initialState) {
    const bool base = FlyerExplosionObject::OnSerialize(w, initialState);
    if (initialState) {
        w.Write(shellCommand_);
        return true;
    }
    const uint64_t mask = syncVarDirtyBits();
    // Written in each delta, with or without a command behind it, to match the read in
    // OnDeserialize.
    w.WriteULong(mask);
    if (mask & kShellCommandBit) {
        w.Write(shellCommand_);
        return true;
    }
    return base;
}

void BaseTankShell::OnDeserialize(netcode::NetworkReader& r, bool initialState) {
    FlyerExplosionObject::OnDeserialize(r, initialState);
    const uint64_t mask = initialState ? ~uint64_t{0} : r.ReadULong();
    if (!(mask & kShellCommandBit)) return;
    const ShellCommand cmd = r.Read<ShellCommand>();
    // The bit is shared with the shooter, so the same command can arrive again; taking it as new
    // would accept its frame a second time.
    if (SameCommand(cmd, shellCommand_) || !UsableShell(cmd)) return;
    const ShellCommand old = shellCommand_;
    shellCommand_ = cmd;
    OnUpdateCommand(old, cmd);
}

void RegisterBaseTankShellTypes() {
    NetworkCodecs::Register();
    BaseTankShell::Fields(engine::ComponentRegistry::Register<BaseTankShell>("BaseTankShell"));
}

}  // namespace game
