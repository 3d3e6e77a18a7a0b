#pragma once
// The T60's hull. It drives only straight ahead or back along its facing,
// and its movement steps turn it only by the recoil of its own quadrant
// guns. Its sub-turret shots travel on calls of their own: the owner sends
// the quadrant and the target, the server checks that quadrant's cooldown,
// fires and tells every peer, with a frame stamp, which gun to turn and
// flash. Its skill fires two homing missiles from the turret's launchers
// at a point on the ground; it stamps the turret-delayed frame.
#include <cstdint>
#include <string>

#include "combat/bodies/SingleSkillTankBody.h"
#include "combat/net/SkillCommands.h"
#include "engine/core/Object.h"
#include "engine/math/Vector3.h"
#include "netcode/objects/RemoteCalls.h"

namespace game {

class T60Turret;

class T60Tank : public SingleSkillTankBody {
public:
    static constexpr float kMinUpY = 0.9f;          // the hull's up must stand higher to fire the skill
    static constexpr float kLateFireSlack = 0.15f;  // seconds of cooldown the server lets pass
    static constexpr float kShowDuration = 6.0f;    // seconds, in the garage

    template <typename T>
    static engine::ComponentRegistry::Builder<T> Fields(engine::ComponentRegistry::Builder<T> b) {
        return SingleSkillTankBody::Fields(std::move(b));
    }

    // identity and traits
    TankType tankType() const override { return TankType::T60; }
    std::string HasSpecialHPUI() const override { return "HealthStrip3D_T60"; }
    bool CanBeAddRangeExplosionForce() const override { return false; }
    bool FreezeOnSyncPhysicsState() const override { return true; }
    // A player's T60 always may reverse, an AI's never.
    bool AllowReverse() override { return controledByPlayer(); }
    void Start() override;

    // movement
    // The holder's step passes the cached joystick direction: it picks ahead
    // or back only, and the queued recoil turns the hull.
    engine::Vector3 MoveTowards(engine::Vector2 direction, float control) override;
    // Queues a recoil yaw (degrees) for the next movement step, on the holder.
    void SetRecoilRotation(float rc);

    // sub-turret fire
    void T60FireAt(int32_t turretID, const engine::Vector3& targetPos);
    void CmdT60FireAt(int32_t turretID, const engine::Vector3& targetPos);
    void SerT60FireAt(int32_t turretID, const engine::Vector3& targetPos);
    void SendT60TurretFXCommand(const T60TurretCommand& cmd);
    void RpcSendT60TurretFXCommand(const T60TurretCommand& cmd);
    void UserCode_CmdT60FireAt(int32_t turretID, engine::Vector3 targetPos);
    void UserCode_RpcSendT60TurretFXCommand(T60TurretCommand cmd);
    static const netcode::RemoteCallId kCmdT60FireAt;
    static const netcode::RemoteCallId kRpcSendT60TurretFXCommand;

    // skill
    void InterActivateFirstSkill(const engine::Vector2& touchPos) override;
    void SerFirstSkillControl(const std::vector<uint8_t>& bytes, int32_t f) override;
    void ExcuteFirstSkillCommand(const std::vector<uint8_t>& bytes) override;
    void SetSkill1Property(int level) override;

    // garage
    void ShowTransformFX() override;
    void ResetAnimation() override;

    // The turret as a T60Turret; none for another kind.
    T60Turret* t60Turret();

    float recoilRotateY = 0;  // degrees, spent by the next movement step
    engine::Vector3 cacheTargetPoint;

private:
    engine::Handle<T60Turret> tempTurret_;
};

}  // namespace game
