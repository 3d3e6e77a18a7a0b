/*
 * Lays a bomb at the point and frame its command names. On the server InitWithBytesCommand
 * decodes, checks and stores the command and marks it for sending; on a client OnDeserialize does
 * the same from the network. Both leave the launch to CheckAndExcuteCommand, which arms the bomb
 * through InitBomb once ShouldLaunch agrees to the command's frame.
 */
#include "combat/projectiles/BaseBomb.h"

#include <cmath>

#include "combat/net/NetworkCodecs.h"
#include "combat/net/Xtension.h"
#include "engine/core/Transform.h"
#include "framework/tools/ResourcePath.h"

namespace game {
namespace {

// The command codecs, wherever this class is linked.

// A command that would lay the bomb nowhere is refused, once logged.
bool UsableBomb(const BombCommand& c) {
    // A single NaN or infinite coordinate is enough to refuse the command.
    if (std::isfinite(c.position.x) && std::isfinite(c.position.y) && std::isfinite(c.position.z)) return true;
    if (const auto& log = DLoger::Error()) log->L("炸弹指令的位置不是有限数，已丢弃");
    return false;
}

bool SameBombCommand(const BombCommand& a, const BombCommand& b) {
    // The frame counts too, so a second lay on the same spot is still a new command.
    return a.frame == b.frame && a.position == b.position;
}

}  // namespace

void BaseBomb::InitBomb(const engine::Vector3& pos, engine::Entity* damSource) {
    Init();
    transform().SetPosition(pos);
    damageSource = damSource;
}

bool BaseBomb::InitWithBytesCommand(std::span<const uint8_t> cmdBytes) {
    const auto cmd = Xtension::TryRead<BombCommand>(cmdBytes, "BombCommand");
    // A refused command leaves the stored one, the dirty bits and the position as they were.
    if (!cmd || !UsableBomb(*cmd)) return false;
    const BombCommand old = bombCommand_;
    bombCommand_ = *cmd;
    SetDirtyBit(kBombCommandBit);
    if (IsHostWithLocalClient()) OnUpdateCommand(old, bombCommand_);
    // Moves the object at once, ahead of the launch; InitBomb sets the same point again when it
    // arms the bomb.
    transform().SetPosition(cmd->position);
    return true;
}

void BaseBomb::OnUpdateCommand(const BombCommand&, const BombCommand& newCmd) { AcceptCommandFrame(newCmd.frame); }

void BaseBomb::CheckAndExcuteCommand() {
    if (!ShouldLaunch(bombCommand_.frame)) return;
    // A client's own shooter of this lay is the synchronised one, not the
    // previous lay's.
    InitBomb(bombCommand_.position, ServerActive() ? damageSource.get() : syncedDamSource());
    FinishLaunch();
}

std::string BaseBomb::ExplosionFXPath() const { return ResourcePath::BombExplosionFXName(); }

bool BaseBomb::OnSerialize(netcode::NetworkWriter& w, bool initialState) {
    const bool base = CommandAbleExplosionObject::OnSerialize(w, initialState);
    if (initialState) {
        w.Write(bombCommand_);
        return true;
    }
    const uint64_t mask = syncVarDirtyBits();
    // The mask goes out even when the command bit is clear, because OnDeserialize reads one from
    // each delta. The full state has no mask, and its reader assumes all bits set.
    w.WriteULong(mask);
    if (mask & kBombCommandBit) {
        w.Write(bombCommand_);
        return true;
    }
    return base;
}

void BaseBomb::OnDeserialize(netcode::NetworkReader& r, bool initialState) {
    CommandAbleExplosionObject::OnDeserialize(r, initialState);
    const uint64_t mask = initialState ? ~uint64_t{0} : r.ReadULong();
    if (!(mask & kBombCommandBit)) return;
    const BombCommand cmd = r.Read<BombCommand>();
    // The command has already been read by now, so ignoring a repeated or unusable one leaves the
    // reader at the right place.
    if (SameBombCommand(cmd, bombCommand_) || !UsableBomb(cmd)) return;
    const BombCommand old = bombCommand_;
    bombCommand_ = cmd;
    OnUpdateCommand(old, cmd);
}

void RegisterBaseBombTypes() {
    NetworkCodecs::Register();
    ExplosionObject::Fields(engine::ComponentRegistry::Register<BaseBomb>("BaseBomb"));
}

}  // namespace game
