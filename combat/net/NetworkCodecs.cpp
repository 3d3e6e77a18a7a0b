/*
 * Turns battle messages, movement records, commands and enumerations into a flat run of primitives
 * and back. The two halves of a pair must name the same primitives in the same order, because a
 * change on one side shifts or garbles what the other reads. Structs call the enumeration codecs
 * directly, while Register hands the pairs to the networking package so that it can find them by
 * type. The codecs keep no state of their own; the position in the stream lives in the writer or
 * reader passed in.
 */
#include "combat/net/NetworkCodecs.h"

#include "netcode/codec/NetworkCodecs.h"

namespace game {

// ---------------------------------------------------------------- messages

void NetworkCodecs::WriteNetFrameInfo(Writer& w, const NetFrameInfo& v) { w.WriteInt(v.frame); }
// The braces fill the members by position, so a field added ahead of frame would receive this
// value instead.
NetFrameInfo NetworkCodecs::ReadNetFrameInfo(Reader& r) { return NetFrameInfo{r.ReadInt()}; }

void NetworkCodecs::WriteReviveNetWorkInfo(Writer& w, const ReviveNetWorkInfo& v) { w.WriteInt(v.reviveInSeconds); }
ReviveNetWorkInfo NetworkCodecs::ReadReviveNetWorkInfo(Reader& r) { return ReviveNetWorkInfo{r.ReadInt()}; }

void NetworkCodecs::WriteAddTankMessage(Writer& w, const AddTankMessage& v) {
    w.WriteBool(v.playerControl);
    w.WriteInt(v.id);
    w.WriteString(v.ppw);
    w.WriteString(v.nickName);
    // tankType goes through its enumeration codec, whereas shellID is declared as a plain number
    // and is written as one; the receiver has to turn it into an ExplosionObjectType itself.
    WriteTankType(w, v.tankType);
    w.WriteInt(v.shellID);
    w.WriteInt(v.seatID);
}
AddTankMessage NetworkCodecs::ReadAddTankMessage(Reader& r) {
    AddTankMessage v;
    v.playerControl = r.ReadBool();
    v.id = r.ReadInt();
    v.ppw = r.ReadString();
    v.nickName = r.ReadString();
    v.tankType = ReadTankType(r);
    v.shellID = r.ReadInt();
    v.seatID = r.ReadInt();
    return v;
}

void NetworkCodecs::WriteJoinRefusedMessage(Writer& w, const JoinRefusedMessage& v) {
    w.WriteInt(static_cast<int32_t>(v.reason));
}
JoinRefusedMessage NetworkCodecs::ReadJoinRefusedMessage(Reader& r) {
    // An unknown reason from a newer host reads as Other, never as a fault.
    const int32_t reason = r.ReadInt();
    // Only 0 to Full (3) are cast: 2 gives AccountSeated, while 4 or -1 gives Other. A reason
    // added after Full needs this upper bound moved, or it will arrive as Other.
    return JoinRefusedMessage{reason >= 0 && reason <= static_cast<int32_t>(JoinRefusal::Full)
                                  ? static_cast<JoinRefusal>(reason)
                                  : JoinRefusal::Other};
}

// ---------------------------------------------------------------- movement

void NetworkCodecs::WriteFrameMovementElement(Writer& w, const FrameMovementElement& v) {
    w.WriteInt(v.frame);
    w.WriteChar(v.movetype);
    // The optional is passed whole, so a stop record without a payload can be written too. The
    // frame takes 4 bytes and the type 2, which leaves 4 of the fixed 10 for the size.
    w.WriteNullableBytesAndSize(v.bytes);
}
FrameMovementElement NetworkCodecs::ReadFrameMovementElement(Reader& r) {
    FrameMovementElement v;
    // Starting from an empty record means a payload needs a new allocation each time; a caller
    // that replays many records can keep one and call the Into form directly.
    ReadFrameMovementElementInto(r, v);
    return v;
}
void NetworkCodecs::ReadFrameMovementElementInto(Reader& r, FrameMovementElement& v) {
    v.frame = r.ReadInt();
    v.movetype = r.ReadChar();
    const auto payload = r.ReadBytesAndSizeSegment();
    // Without a payload the old one must go, or the record would keep the bytes of the previous
    // read. The reset also frees the vector, so capacity carries over only between records that
    // both have a payload.
    if (!payload) {
        v.bytes.reset();
        return;
    }
    // assign needs an existing vector; dereferencing an empty optional is undefined.
    if (!v.bytes) v.bytes.emplace();
    // Copies the bytes out of the reader's segment, so the record does not depend on the reader's
    // buffer. A vector that held a 48-byte PhysicMovement takes a 28-byte SnapShootMovement
    // without allocating.
    v.bytes->assign(payload->begin(), payload->end());
}

void NetworkCodecs::WriteSnapShootMovement(Writer& w, const SnapShootMovement& v) {
    // Three floats and four floats of 4 bytes each make the 28 bytes.
    w.WriteVector3(v.position);
    w.WriteQuaternion(v.rotation);
}
SnapShootMovement NetworkCodecs::ReadSnapShootMovement(Reader& r) {
    // Reading in separate statements fixes the order. Passing both reads as arguments to the
    // parenthesised constructor would leave their order unspecified.
    SnapShootMovement v;
    v.position = r.ReadVector3();
    v.rotation = r.ReadQuaternion();
    return v;
}

void NetworkCodecs::WritePhysicMovement(Writer& w, const PhysicMovement& v) {
    // Four vectors of 12 bytes make 48. The rotation is a vector here and a quaternion in
    // SnapShootMovement, so movetype must be looked at before a payload is decoded.
    w.WriteVector3(v.position);
    w.WriteVector3(v.rotation);
    w.WriteVector3(v.velocity);
    w.WriteVector3(v.angularVelocity);
}
PhysicMovement NetworkCodecs::ReadPhysicMovement(Reader& r) {
    PhysicMovement v;
    v.position = r.ReadVector3();
    v.rotation = r.ReadVector3();
    v.velocity = r.ReadVector3();
    v.angularVelocity = r.ReadVector3();
    return v;
}

// ---------------------------------------------------------------- projectiles and turrets

void NetworkCodecs::WriteShellCommand(Writer& w, const ShellCommand& v) {
    // Takes 4 + 12 + 12 = 28 bytes, as long as a SnapShootMovement, so length alone does not tell
    // the types apart. Nothing written says whether the last vector is a velocity or a target
    // position; the receiver must know that from the shell.
    w.WriteInt(v.frame);
    w.WriteVector3(v.origin);
    w.WriteVector3(v.velocityOrTargetPos);
}
ShellCommand NetworkCodecs::ReadShellCommand(Reader& r) {
    ShellCommand v;
    v.frame = r.ReadInt();
    v.origin = r.ReadVector3();
    v.velocityOrTargetPos = r.ReadVector3();
    return v;
}

void NetworkCodecs::WriteMissileCommand(Writer& w, const MissileCommand& v) {
    // Velocity and target each have their own place here, which makes 40 bytes against the 28 of a
    // ShellCommand.
    w.WriteInt(v.frame);
    w.WriteVector3(v.origin);
    w.WriteVector3(v.velocity);
    w.WriteVector3(v.targetPos);
}
MissileCommand NetworkCodecs::ReadMissileCommand(Reader& r) {
    MissileCommand v;
    v.frame = r.ReadInt();
    v.origin = r.ReadVector3();
    v.velocity = r.ReadVector3();
    v.targetPos = r.ReadVector3();
    return v;
}

void NetworkCodecs::WriteBombCommand(Writer& w, const BombCommand& v) {
    // Same layout as a TurretCommand, 16 bytes: reading one as the other raises no error and
    // merely gives the vector the wrong meaning.
    w.WriteInt(v.frame);
    w.WriteVector3(v.position);
}
BombCommand NetworkCodecs::ReadBombCommand(Reader& r) {
    BombCommand v;
    v.frame = r.ReadInt();
    v.position = r.ReadVector3();
    return v;
}

void NetworkCodecs::WriteTurretCommand(Writer& w, const TurretCommand& v) {
    w.WriteInt(v.frame);
    w.WriteVector3(v.targetPos);
}
TurretCommand NetworkCodecs::ReadTurretCommand(Reader& r) {
    TurretCommand v;
    v.frame = r.ReadInt();
    v.targetPos = r.ReadVector3();
    return v;
}

void NetworkCodecs::WriteT60TurretCommand(Writer& w, const T60TurretCommand& v) {
    w.WriteInt(v.frame);
    // The turret number sits between the frame and the vector, so this form cannot be read as a
    // plain TurretCommand.
    w.WriteInt(v.turretID);
    w.WriteVector3(v.relativePos);
}
T60TurretCommand NetworkCodecs::ReadT60TurretCommand(Reader& r) {
    T60TurretCommand v;
    v.frame = r.ReadInt();
    v.turretID = r.ReadInt();
    v.relativePos = r.ReadVector3();
    return v;
}

// ---------------------------------------------------------------- life objects

void NetworkCodecs::WriteFinalDamageInfo(Writer& w, const FinalDamageInfo& v) {
    // Both figures travel because the uncapped one cannot be recovered from the other: a hit of
    // 120 on 50 health left gives damage 50 and pDamage 120.
    w.WriteInt(v.damage);
    w.WriteInt(v.pDamage);
    w.WriteInt(v.reduceArmor);
    WriteExtraEffectType(w, v.extraEffect);
    w.WriteBool(v.isFatalDamage);
}
FinalDamageInfo NetworkCodecs::ReadFinalDamageInfo(Reader& r) {
    FinalDamageInfo v;
    v.damage = r.ReadInt();
    v.pDamage = r.ReadInt();
    v.reduceArmor = r.ReadInt();
    // This field is two bytes wide; reading it with ReadInt would swallow two bytes of whatever
    // follows.
    v.extraEffect = ReadExtraEffectType(r);
    v.isFatalDamage = r.ReadBool();
    return v;
}

void NetworkCodecs::WriteBuffInfo(Writer& w, const BuffInfo& v) {
    w.WriteInt(v.buffID);
    WriteBuffName(w, v.buffName);
    w.WriteFloat(v.duration);
    w.WriteBool(v.positive);
}
BuffInfo NetworkCodecs::ReadBuffInfo(Reader& r) {
    BuffInfo v;
    v.buffID = r.ReadInt();
    // A number outside the enumeration is cast as it is, so code that switches on buffName has to
    // cope with a value it does not list.
    v.buffName = ReadBuffName(r);
    v.duration = r.ReadFloat();
    v.positive = r.ReadBool();
    return v;
}

void NetworkCodecs::WriteTankPropertiesData(Writer& w, const TankPropertiesData& v) {
    w.WriteInt(v.skill1);
    w.WriteInt(v.skill2);
    // CD is the one float among integers. Exchanging it with a neighbour on one side only keeps
    // the length the same, so the values would be wrong without a read error.
    w.WriteFloat(v.CD);
    w.WriteInt(v.tankOrigionLevel);
    w.WriteBool(v.fullUpgraded);
    w.WriteInt(v.rankIndex);
}
TankPropertiesData NetworkCodecs::ReadTankPropertiesData(Reader& r) {
    TankPropertiesData v;
    v.skill1 = r.ReadInt();
    v.skill2 = r.ReadInt();
    v.CD = r.ReadFloat();
    v.tankOrigionLevel = r.ReadInt();
    v.fullUpgraded = r.ReadBool();
    v.rankIndex = r.ReadInt();
    return v;
}

void NetworkCodecs::WriteQuadLife(Writer& w, const QuadLife& v) {
    w.WriteInt(v.l0);
    w.WriteInt(v.l1);
    w.WriteInt(v.l2);
    w.WriteInt(v.l3);
}
QuadLife NetworkCodecs::ReadQuadLife(Reader& r) {
    QuadLife v;
    v.l0 = r.ReadInt();
    v.l1 = r.ReadInt();
    v.l2 = r.ReadInt();
    v.l3 = r.ReadInt();
    return v;
}

// ---------------------------------------------------------------- skills of the roster

void NetworkCodecs::WriteBattleShipTransCmd(Writer& w, const BattleShipTransCmd& v) {
    // Both positions are written even when isTrans is false, so the reader needs no branch and the
    // length stays constant.
    w.WriteBool(v.isTrans);
    w.WriteVector3(v.targetPos);
    w.WriteVector3(v.tankPosition);
}
BattleShipTransCmd NetworkCodecs::ReadBattleShipTransCmd(Reader& r) {
    BattleShipTransCmd v;
    v.isTrans = r.ReadBool();
    v.targetPos = r.ReadVector3();
    v.tankPosition = r.ReadVector3();
    return v;
}

void NetworkCodecs::WriteT80TransCMD(Writer& w, const T80TransCMD& v) { w.WriteBool(v.isTrans); }
T80TransCMD NetworkCodecs::ReadT80TransCMD(Reader& r) { return T80TransCMD{r.ReadBool()}; }

void NetworkCodecs::WriteExchangeCommand(Writer& w, const ExchangeCommand& v) {
    // The id is unsigned and uses the UInt pair, unlike the signed numbers elsewhere. With two
    // full poses behind it the command takes 4 + 2 × (12 + 16) = 60 bytes.
    w.WriteUInt(v.targetNetId);
    w.WriteVector3(v.targetPos);
    w.WriteQuaternion(v.targetRot);
    w.WriteVector3(v.selfPos);
    w.WriteQuaternion(v.selfRot);
}
ExchangeCommand NetworkCodecs::ReadExchangeCommand(Reader& r) {
    ExchangeCommand v;
    v.targetNetId = r.ReadUInt();
    v.targetPos = r.ReadVector3();
    v.targetRot = r.ReadQuaternion();
    v.selfPos = r.ReadVector3();
    v.selfRot = r.ReadQuaternion();
    return v;
}

void NetworkCodecs::WriteLuanchBVRMissileCmd(Writer& w, const LuanchBVRMissileCmd& v) {
    // Carries no frame, unlike a MissileCommand, so the receiver cannot place it on the frame
    // clock from its contents.
    w.WriteVector3(v.targetPos);
    w.WriteVector3(v.tankPosition);
}
LuanchBVRMissileCmd NetworkCodecs::ReadLuanchBVRMissileCmd(Reader& r) {
    LuanchBVRMissileCmd v;
    v.targetPos = r.ReadVector3();
    v.tankPosition = r.ReadVector3();
    return v;
}

// ---------------------------------------------------------------- results

void NetworkCodecs::WriteNetSimplePVPReport(Writer& w, const NetSimplePVPReport& v) {
    w.WriteInt(v.id);
    w.WriteString(v.nickname);
    // Has to stay a signed number, since a defeat is -1.
    w.WriteInt(v.result);
    w.WriteInt(v.tank_type);
    w.WriteInt(v.shell_type);
    w.WriteInt(v.team_id);
    w.WriteInt(v.score);
    w.WriteBool(v.mvp);
    w.WriteInt(v.coin);
    w.WriteInt(v.exp);
    w.WriteInt(v.honor);
}
NetSimplePVPReport NetworkCodecs::ReadNetSimplePVPReport(Reader& r) {
    NetSimplePVPReport v;
    v.id = r.ReadInt();
    v.nickname = r.ReadString();
    v.result = r.ReadInt();
    v.tank_type = r.ReadInt();
    v.shell_type = r.ReadInt();
    v.team_id = r.ReadInt();
    v.score = r.ReadInt();
    v.mvp = r.ReadBool();
    v.coin = r.ReadInt();
    v.exp = r.ReadInt();
    v.honor = r.ReadInt();
    return v;
}

// No element codec is passed in; the package supplies it by type, which is why NetSimplePVPReport
// is registered below while this array pair is not.
void NetworkCodecs::WriteNetSimplePVPReportArray(Writer& w, const std::optional<std::vector<NetSimplePVPReport>>& v) {
    w.WriteNullableArray(v);
}
// An absent list (count -1) and an empty one (count 0) come back as different results, so callers
// must test the optional before using the vector.
std::optional<std::vector<NetSimplePVPReport>> NetworkCodecs::ReadNetSimplePVPReportArray(Reader& r) {
    return r.ReadNullableArray<NetSimplePVPReport>();
}

// ---------------------------------------------------------------- enumerations

void NetworkCodecs::WriteTankType(Writer& w, const TankType& v) { w.WriteInt(static_cast<int32_t>(v)); }
// The cast accepts whatever number arrives; code that uses the value as a key must allow for
// finding no entry.
TankType NetworkCodecs::ReadTankType(Reader& r) { return static_cast<TankType>(r.ReadInt()); }

void NetworkCodecs::WriteExplosionObjectType(Writer& w, const ExplosionObjectType& v) {
    w.WriteInt(static_cast<int32_t>(v));
}
ExplosionObjectType NetworkCodecs::ReadExplosionObjectType(Reader& r) {
    return static_cast<ExplosionObjectType>(r.ReadInt());
}

void NetworkCodecs::WriteGameState(Writer& w, const GameState& v) { w.WriteInt(static_cast<int32_t>(v)); }
GameState NetworkCodecs::ReadGameState(Reader& r) { return static_cast<GameState>(r.ReadInt()); }

void NetworkCodecs::WriteBuffName(Writer& w, const BuffName& v) { w.WriteInt(static_cast<int32_t>(v)); }
BuffName NetworkCodecs::ReadBuffName(Reader& r) { return static_cast<BuffName>(r.ReadInt()); }

void NetworkCodecs::WriteExtraEffectType(Writer& w, const FinalDamageInfo::ExtraEffectType& v) {
    w.WriteUShort(static_cast<uint16_t>(v));
}
FinalDamageInfo::ExtraEffectType NetworkCodecs::ReadExtraEffectType(Reader& r) {
    return static_cast<FinalDamageInfo::ExtraEffectType>(r.ReadUShort());
}

// ---------------------------------------------------------------- registration

void NetworkCodecs::Register() {
    using netcode::RegisterCodec;
    // A type that is to travel through the package needs its own line here.
    // ReadFrameMovementElementInto has a different shape, filling a record in place, and is
    // therefore called directly.
    RegisterCodec<NetFrameInfo>(&WriteNetFrameInfo, &ReadNetFrameInfo);
    RegisterCodec<ReviveNetWorkInfo>(&WriteReviveNetWorkInfo, &ReadReviveNetWorkInfo);
    RegisterCodec<AddTankMessage>(&WriteAddTankMessage, &ReadAddTankMessage);
    RegisterCodec<JoinRefusedMessage>(&WriteJoinRefusedMessage, &ReadJoinRefusedMessage);
    RegisterCodec<FrameMovementElement>(&WriteFrameMovementElement, &ReadFrameMovementElement);
    RegisterCodec<SnapShootMovement>(&WriteSnapShootMovement, &ReadSnapShootMovement);
    RegisterCodec<PhysicMovement>(&WritePhysicMovement, &ReadPhysicMovement);
    RegisterCodec<ShellCommand>(&WriteShellCommand, &ReadShellCommand);
    RegisterCodec<MissileCommand>(&WriteMissileCommand, &ReadMissileCommand);
    RegisterCodec<BombCommand>(&WriteBombCommand, &ReadBombCommand);
    RegisterCodec<TurretCommand>(&WriteTurretCommand, &ReadTurretCommand);
    RegisterCodec<T60TurretCommand>(&WriteT60TurretCommand, &ReadT60TurretCommand);
    RegisterCodec<FinalDamageInfo>(&WriteFinalDamageInfo, &ReadFinalDamageInfo);
    RegisterCodec<BuffInfo>(&WriteBuffInfo, &ReadBuffInfo);
    RegisterCodec<TankPropertiesData>(&WriteTankPropertiesData, &ReadTankPropertiesData);
    RegisterCodec<QuadLife>(&WriteQuadLife, &ReadQuadLife);
    RegisterCodec<BattleShipTransCmd>(&WriteBattleShipTransCmd, &ReadBattleShipTransCmd);
    RegisterCodec<T80TransCMD>(&WriteT80TransCMD, &ReadT80TransCMD);
    RegisterCodec<ExchangeCommand>(&WriteExchangeCommand, &ReadExchangeCommand);
    RegisterCodec<LuanchBVRMissileCmd>(&WriteLuanchBVRMissileCmd, &ReadLuanchBVRMissileCmd);
    RegisterCodec<NetSimplePVPReport>(&WriteNetSimplePVPReport, &ReadNetSimplePVPReport);
    // The struct codecs call these functions without the registration; the entries let an
    // enumeration travel by itself, for instance as a call argument.
    RegisterCodec<TankType>(&WriteTankType, &ReadTankType);
    RegisterCodec<ExplosionObjectType>(&WriteExplosionObjectType, &ReadExplosionObjectType);
    RegisterCodec<GameState>(&WriteGameState, &ReadGameState);
    RegisterCodec<BuffName>(&WriteBuffName, &ReadBuffName);
    RegisterCodec<FinalDamageInfo::ExtraEffectType>(&WriteExtraEffectType, &ReadExtraEffectType);
}

namespace {}

// Lies outside the class and is not declared in NetworkCodecs.h, so renaming it breaks its callers
// at link time rather than when they compile.
void RegisterNetworkCodecsTypes() { NetworkCodecs::Register(); }

}  // namespace game
