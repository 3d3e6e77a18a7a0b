/*
 * Carries a missile from its network command to its steering. InitWithBytesCommand stores a
 * command on the server and OnUpdateCommand takes it in on a client; CheckAndExcuteCommand later
 * launches from it through the concrete missile's InitMissile. After that MUpdate and MFixedUpdate
 * hand control to the concrete missile's steering hooks for as long as Steerable holds.
 */
#include "combat/projectiles/BaseMissile.h"

#include <cmath>

#include "combat/net/NetworkCodecs.h"
#include "combat/net/Xtension.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Rigidbody.h"
#include "framework/core/DLoger.h"
#include "framework/tools/ResourcePath.h"

namespace game {
namespace {

bool Same(const MissileCommand& a, const MissileCommand& b) {
    return a.frame == b.frame && a.origin == b.origin && a.velocity == b.velocity && a.targetPos == b.targetPos;
}

// A command that would fly the missile from, along or to nowhere is refused, logged.
bool UsableMissile(const MissileCommand& c) {
    // All three vectors must be finite, since the launch passes each of them to InitMissile.
    if (Finite(c.origin) && Finite(c.velocity) && Finite(c.targetPos)) return true;
    if (const auto& log = DLoger::Error()) log->L("导弹指令的位置、速度或目标不是有限数，已丢弃");
    return false;
}

}  // namespace

std::string BaseMissile::ExplosionFXPath() const { return ResourcePath::MissileExplosionFXName(); }
std::string BaseMissile::TrailFXPath() const { return ResourcePath::MissileTrailFXName(); }
std::string BaseMissile::LuanchSoundPath() const { return ResourcePath::missileLuanch; }

bool BaseMissile::InitWithBytesCommand(std::span<const uint8_t> cmdBytes) {
    const auto cmd = Xtension::TryRead<MissileCommand>(cmdBytes, "MissileCommand");
    // On refusal the earlier command and pose stay, and nothing is marked for sending.
    if (!cmd || !UsableMissile(*cmd)) return false;
    missileCommand_ = *cmd;
    SetDirtyBit(kMissileCommandBit);
    // Shows the missile at its launch point, facing along the velocity, while it waits for its
    // frame; InitMissile sets the final launch pose.
    transform().SetPositionAndRotation(cmd->origin, engine::Quaternion::LookRotation(cmd->velocity));
    return true;
}

void BaseMissile::OnUpdateCommand(const MissileCommand& cmd) {
    // A delta re-sends the command with the shooter (one shared bit): only a
    // new command counts.
    if (Same(cmd, missileCommand_) || !UsableMissile(cmd)) return;
    missileCommand_ = cmd;
    AcceptCommandFrame(cmd.frame);
}

void BaseMissile::CheckAndExcuteCommand() {
    if (!ShouldLaunch(missileCommand_.frame)) return;
    // The order matters to subclasses: OnLaunchedByCommand runs last, when the missile is set up
    // and the launch is finished.
    InitMissile(missileCommand_.origin, missileCommand_.velocity, missileCommand_.targetPos);
    FinishLaunch();
    OnLaunchedByCommand();
}

// Steering ends for good in this flight once the missile explodes or loses its kinetic state, so
// neither hook can move it afterwards.
bool BaseMissile::Steerable() const { return ifLuanched && !exploded && !lostedKinetic; }

void BaseMissile::MUpdate() {
    FlyerExplosionObject::MUpdate();
    // Tested after the base update, so a change made there already counts in this frame. Unlike
    // the fixed step, this hook also needs a body that detects collisions.
    if (Steerable() && rigidBody && rigidBody->detectCollisions()) InUpdateControl();
}

void BaseMissile::MFixedUpdate() {
    FlyerExplosionObject::MFixedUpdate();
    if (Steerable()) InFixedUpdateControl();
}

bool BaseMissile::OnSerialize(netcode::NetworkWriter& w, bool initialState) {
    // The base levels write first and OnDeserialize reads them first; both sides must keep this
    // order or the stream is misread.
    const bool base = FlyerExplosionObject::OnSerialize(w, initialState);
    if (initialState) {
        NetworkCodecs::WriteMissileCommand(w, missileCommand_);
        return true;
    }
    const uint64_t mask = syncVarDirtyBits();
    w.WriteULong(mask);
    if (mask & kMissileCommandBit) {
        NetworkCodecs::WriteMissileCommand(w, missileCommand_);
        return true;
    }
    return base;
}

void BaseMissile::OnDeserialize(netcode::NetworkReader& r, bool initialState) {
    FlyerExplosionObject::OnDeserialize(r, initialState);
    const uint64_t mask = initialState ? ~uint64_t{0} : r.ReadULong();
    // With the bit clear there is no command in the stream, and reading one would consume data
    // that belongs to something else.
    if (mask & kMissileCommandBit) OnUpdateCommand(NetworkCodecs::ReadMissileCommand(r));
}

}  // namespace game
