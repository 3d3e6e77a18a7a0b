#pragma once
// The battle wire form of every game value that crosses it: one writer and
// one reader per type, over the networking package's primitives. Register()
// hands them all to the package at start-up, so messages, call arguments,
// synchronised variables and Xtension's packing share one encoding.
//
// Each writer puts the fields in declaration order with no padding, tags or
// lengths between them; a nested enumeration goes through its own codec at
// its place. Readers mirror the writers and check nothing beyond the
// package's bounds: a short payload fails with netcode::ReadError.
#include <optional>
#include <vector>

#include "combat/net/AddTankMessage.h"
#include "combat/net/BuffInfo.h"
#include "combat/net/FinalDamageInfo.h"
#include "combat/net/FrameMovementElement.h"
#include "combat/net/NetFrameInfo.h"
#include "combat/net/NetSimplePVPReport.h"
#include "combat/net/QuadLife.h"
#include "combat/net/ShellCommand.h"
#include "combat/net/SkillCommands.h"
#include "combat/net/TankPropertiesData.h"
#include "vocab/ExplosionObjectType.h"
#include "data/tables/GamePlayModeType.h"
#include "vocab/TankType.h"
#include "netcode/codec/NetworkReader.h"
#include "netcode/codec/NetworkWriter.h"

namespace game {

class NetworkCodecs {
public:
    using Writer = netcode::NetworkWriter;
    using Reader = netcode::NetworkReader;

    // Idempotent; the combat layer's register function runs it at start.
    static void Register();

    // messages
    static void WriteNetFrameInfo(Writer& w, const NetFrameInfo& v);
    static NetFrameInfo ReadNetFrameInfo(Reader& r);
    static void WriteReviveNetWorkInfo(Writer& w, const ReviveNetWorkInfo& v);
    static ReviveNetWorkInfo ReadReviveNetWorkInfo(Reader& r);
    static void WriteAddTankMessage(Writer& w, const AddTankMessage& v);
    static AddTankMessage ReadAddTankMessage(Reader& r);
    static void WriteJoinRefusedMessage(Writer& w, const JoinRefusedMessage& v);
    static JoinRefusedMessage ReadJoinRefusedMessage(Reader& r);

    // movement
    static void WriteFrameMovementElement(Writer& w, const FrameMovementElement& v);
    static FrameMovementElement ReadFrameMovementElement(Reader& r);
    // Reads over `v`, keeping the capacity of its payload array.
    static void ReadFrameMovementElementInto(Reader& r, FrameMovementElement& v);
    static void WriteSnapShootMovement(Writer& w, const SnapShootMovement& v);
    static SnapShootMovement ReadSnapShootMovement(Reader& r);
    static void WritePhysicMovement(Writer& w, const PhysicMovement& v);
    static PhysicMovement ReadPhysicMovement(Reader& r);

    // projectiles and turrets
    static void WriteShellCommand(Writer& w, const ShellCommand& v);
    static ShellCommand ReadShellCommand(Reader& r);
    static void WriteMissileCommand(Writer& w, const MissileCommand& v);
    static MissileCommand ReadMissileCommand(Reader& r);
    static void WriteBombCommand(Writer& w, const BombCommand& v);
    static BombCommand ReadBombCommand(Reader& r);
    static void WriteTurretCommand(Writer& w, const TurretCommand& v);
    static TurretCommand ReadTurretCommand(Reader& r);
    static void WriteT60TurretCommand(Writer& w, const T60TurretCommand& v);
    static T60TurretCommand ReadT60TurretCommand(Reader& r);

    // life objects
    static void WriteFinalDamageInfo(Writer& w, const FinalDamageInfo& v);
    static FinalDamageInfo ReadFinalDamageInfo(Reader& r);
    static void WriteBuffInfo(Writer& w, const BuffInfo& v);
    static BuffInfo ReadBuffInfo(Reader& r);
    static void WriteTankPropertiesData(Writer& w, const TankPropertiesData& v);
    static TankPropertiesData ReadTankPropertiesData(Reader& r);
    static void WriteQuadLife(Writer& w, const QuadLife& v);
    static QuadLife ReadQuadLife(Reader& r);

    // skills of the roster
    static void WriteBattleShipTransCmd(Writer& w, const BattleShipTransCmd& v);
    static BattleShipTransCmd ReadBattleShipTransCmd(Reader& r);
    static void WriteT80TransCMD(Writer& w, const T80TransCMD& v);
    static T80TransCMD ReadT80TransCMD(Reader& r);
    static void WriteExchangeCommand(Writer& w, const ExchangeCommand& v);
    static ExchangeCommand ReadExchangeCommand(Reader& r);
    static void WriteLuanchBVRMissileCmd(Writer& w, const LuanchBVRMissileCmd& v);
    static LuanchBVRMissileCmd ReadLuanchBVRMissileCmd(Reader& r);

    // results; the array uses the package's array form (count, -1 for none)
    // with the element codec, as every array of records does
    static void WriteNetSimplePVPReport(Writer& w, const NetSimplePVPReport& v);
    static NetSimplePVPReport ReadNetSimplePVPReport(Reader& r);
    static void WriteNetSimplePVPReportArray(Writer& w, const std::optional<std::vector<NetSimplePVPReport>>& v);
    static std::optional<std::vector<NetSimplePVPReport>> ReadNetSimplePVPReportArray(Reader& r);

    // enumerations: the underlying number, 32-bit signed except ExtraEffectType
    static void WriteTankType(Writer& w, const TankType& v);
    static TankType ReadTankType(Reader& r);
    static void WriteExplosionObjectType(Writer& w, const ExplosionObjectType& v);
    static ExplosionObjectType ReadExplosionObjectType(Reader& r);
    static void WriteGameState(Writer& w, const GameState& v);
    static GameState ReadGameState(Reader& r);
    static void WriteBuffName(Writer& w, const BuffName& v);
    static BuffName ReadBuffName(Reader& r);
    static void WriteExtraEffectType(Writer& w, const FinalDamageInfo::ExtraEffectType& v);
    static FinalDamageInfo::ExtraEffectType ReadExtraEffectType(Reader& r);
};

}  // namespace game
