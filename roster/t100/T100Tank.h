#pragma once
// The T100's hull: a one-skill tank that changes between a tank with a twin
// gun and a battleship that cannot drive but turns on the spot and fires
// three battleship guns at far targets. The change runs on every peer from
// the skill command; the battleship guns have a command and client call of
// their own without a frame stamp, so every peer aims and flashes them on
// arrival while the shells follow the server's projectile commands.
//
// The server fires the battleship guns only for a battleship, at a target at
// least the guns' range away, and only while they have a shot: a client
// cannot make a tank fire them or make them reach nearer than they do.
#include <cstdint>
#include <string>
#include <vector>

#include "combat/bodies/SingleSkillTankBody.h"
#include "combat/net/SkillCommands.h"

namespace game {

class T100Turret;

class T100Tank : public SingleSkillTankBody {
public:
    using BattleShipTransCmd = game::BattleShipTransCmd;

    static constexpr float kTankRotateThreshold = 10;  // degrees per movement step
    static constexpr float kUprightY = 0.72f;          // least vertical part of the up vector to change into a ship
    static constexpr float kLeastGunRecharge = 0.4f;   // of the battleship guns' recharge to use the skill

    template <typename T>
    static engine::ComponentRegistry::Builder<T> Fields(engine::ComponentRegistry::Builder<T> b) {
        return SingleSkillTankBody::Fields(std::move(b)).Field("battleShipTurret", &T100Tank::battleShipTurret);
    }

    // identity and hull rules
    TankType tankType() const override { return TankType::T100; }
    bool CanBeControl() const override { return false; }
    bool CanBeAddRangeExplosionForce() const override { return false; }
    std::string HasSpecialHPUI() const override { return "HealthStrip3D_T100"; }
    float RotateThresholdOriginV() const override { return kTankRotateThreshold; }
    bool AllowReverse() override;
    // After the base late update: the skill is ready for a battleship, or
    // for a tank standing upright.
    void MLateUpdate() override;

    // skill
    void InterActivateFirstSkill(const engine::Vector2& touchPos) override;
    void ExcuteFirstSkillCommand(const std::vector<uint8_t>& bytes) override;
    void SetSkill1Property(int level) override;
    void ShowTransformFX() override;
    void ResetAnimation() override;
    void BattleShipTurretTransform(bool isTrans, const engine::Vector3& targetPos);

    // battleship guns
    // On the owning client as a command; on the server for a tank it holds directly.
    void SendBattleShipGunCmd(const engine::Vector3& targetPos);
    void CmdSendBattleShipGunCmd(const engine::Vector3& targetPos);
    void SerSendBattleShipGunCmd(const engine::Vector3& targetPos);
    void RpcSendBattleShipGunCmd(const engine::Vector3& targetPos);
    void UserCode_CmdSendBattleShipGunCmd(engine::Vector3 targetPos);
    void UserCode_RpcSendBattleShipGunCmd(engine::Vector3 targetPos);
    static const netcode::RemoteCallId kCmdSendBattleShipGunCmd;
    static const netcode::RemoteCallId kRpcSendBattleShipGunCmd;

    engine::Handle<T100Turret> battleShipTurret;
    bool transState = false;  // the form last run, or asked for since; follows the executed commands
    bool forbidReverseMode = false;

protected:
    void InitTurret() override;
};

}  // namespace game
