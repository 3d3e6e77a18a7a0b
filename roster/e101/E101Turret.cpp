/*
 * Scales each shot by the time charged since the fire cooldown ended. The cooldown's event starts
 * or resets the charge, FireAt reads it and sends it along with the effect command, and
 * ProcessTurretCmdExtraData stores it for TurretFX to size the recoil.
 */
#include "roster/e101/E101Turret.h"

#include "combat/fx/BaseFX.h"
#include "combat/net/Xtension.h"
#include "engine/math/Mathf.h"
#include "roster/common/TurretShots.h"

namespace game {
namespace {

constexpr float kMinSpeed = 12;
constexpr float kMaxSpeed = 20;
constexpr float kFullChargeBonus = 2;  // metres per second on top at full charge
constexpr float kMinDamageMulti = 0.5f;
constexpr int32_t kFullChargeApDivisor = 32;
}  // namespace

void E101Turret::Start() {
    BaseTurret::Start();
    // The rest position is taken once, so every recoil starts from the same place and kicks cannot
    // add up.
    if (tpos && gunRoot) tpos->from = gunRoot->localPosition();
    fireCDFinished_ = fireCD.onCDFinished.Subscribe([this](bool finished) {
        if (finished) {
            railgunChargingCD.StartCoolDown();
        } else {
            railgunChargingCD.ResetAndStop();
        }
    });
}

void E101Turret::OnDestroy() {
    // The subscribed lambda captures this, so the subscription must end with the turret.
    fireCDFinished_.Reset();
    BaseTurret::OnDestroy();
}

void E101Turret::ProcessTurretCmdExtraData(const std::vector<uint8_t>& extraData) {
    // The charge comes from the server; a short record leaves the last one.
    if (auto c = Xtension::TryRead<float>(extraData, "E101 turret charge")) recoilPercent = engine::Mathf::Clamp01(*c);
}

void E101Turret::TurretFX(const engine::Vector3& targetPos) {
    BaseTurret::TurretFX(targetPos);
    if (!tpos) return;
    // The kick along local -z runs from 0.12 at no charge to 0.6 at full charge.
    tpos->to = tpos->from - engine::Vector3(0, 0, 1) * ((0.2f + 0.8f * recoilPercent) * 0.6f);
    tpos->percent = 0;
    tpos->Play(true);
}

void E101Turret::FireAt(const engine::Vector3& targetPos) {
    // Read once, so that speed, damage and recoil agree. Half charge gives speed 16 and damage
    // times 0.75.
    const float c = Charge();
    float speed = engine::Mathf::Lerp(kMinSpeed, kMaxSpeed, c);
    const float multi = engine::Mathf::Lerp(kMinDamageMulti, 1.0f, c);
    if (railgunChargingCD.FinishedCD()) {
        shellDamage.ap = shellDamage.damage / kFullChargeApDivisor;
        speed += kFullChargeBonus;
    } else {
        // shellDamage outlives the shot, so the piercing left by an earlier full charge has to be
        // cleared.
        shellDamage.ap = 0;
    }
    SetTurretFXCommand(targetPos, Xtension::GetMsgBytes<float>(c));
    RotateGunTowards(targetPos);
    TurretShots::SendShell(*this, gunRoot.get(), shellOriginRoot.get(), speed, shellDamage.Clone(multi));
}

void RegisterE101TurretTypes() { E101Turret::Fields(engine::ComponentRegistry::Register<E101Turret>("E101Turret")); }

}  // namespace game
