/*
 * Turns fire requests into base attacks or combo confirmations and passes turret events on to the
 * kung-fu core. With the core in Idle, a request goes out through L2S_FireAt; FireAt then issues
 * the turret effect command, and TurretFX aims and starts the base attack. In any other state the
 * request becomes ConfirmCombo and no shot is sent.
 */
#include "roster/kongfutank/KongFuTankTurret.h"

#include "combat/bodies/NetTankBody.h"
#include "combat/fx/BaseFX.h"
#include "combat/life/ShellPropertySetter.h"
#include "combat/weapons/INetTurret.h"
#include "data/store/PlayerData.h"
#include "data/tables/TableReader.h"
#include "engine/core/Entity.h"
#include "roster/kongfutank/BaseKongFu.h"

namespace game {
void KongFuTankTurret::Start() {
    BaseTurret::Start();
    const NetTankBody* body = TankBody();
    // Only a player-controlled body reads the level from PlayerData, with 0 for a shell the player
    // lacks. This must precede FillShellDamage, which applies the row at that level.
    if (body && body->controledByPlayer() && kongfu) {
        const auto type = static_cast<ExplosionObjectType>(kongfu->kongFuExplosionObjectType());
        const PlayerData& player = PlayerData::Singleton();
        level = player.IfHasShell(type) ? player.GetShellData(type).shell_level() : 0;
    }
    FillShellDamage();
}

void KongFuTankTurret::FillShellDamage() {
    const int type = kongfu ? kongfu->kongFuExplosionObjectType() : 7300;
    const ShellPropertiesTableData* row = Tables::In(entity().world()).ShellPropertiesRow(type);
    // A missing row leaves shellDamage as it was.
    if (!row) return;
    ShellPropertySetter::ApplyShellRow(shellDamage, *row, level);
}

bool KongFuTankTurret::RequestFireAt(const engine::Vector3& targetPos) {
    INetTurret* net = netTurret();
    if (!CanFireAndFinishedCD() || !net) return false;
    // The Punch state counts too, so a press during the base attack goes to ConfirmCombo instead
    // of starting a second attack.
    if (kongfu && kongfu->State != KongFuState::Idle) {
        kongfu->ConfirmCombo(targetPos);
        fireCD.StartCoolDown();
        return true;
    }
    net->L2S_FireAt(targetPos, std::nullopt);
    NetTankBody* body = TankBody();
    // This path starts the cooldown here only off the server, unlike the combo path above, which
    // starts it on either side.
    if (body && !body->isServer()) fireCD.StartCoolDown();
    return true;
}

void KongFuTankTurret::FireAt(const engine::Vector3& targetPos) { SetTurretFXCommand(targetPos, std::nullopt); }

void KongFuTankTurret::TurretFX(const engine::Vector3& targetPos) {
    KongFuControlTurretRotation(targetPos);
    if (kongfu) kongfu->BaseAttack();
}

void KongFuTankTurret::KongFuControlTurretRotation(const engine::Vector3& targetPos) {
    RotateGunTowards(targetPos);
    SetLockDir(transform().forward());
}

void KongFuTankTurret::MFixedUpdate() {
    BaseTurret::MFixedUpdate();
    CheckAndLockTarget();
}

void KongFuTankTurret::OnDead() {
    BaseTurret::OnDead();
    if (kongfu) kongfu->OnHolderDead();
}

void KongFuTankTurret::OnRemoveFromTankBody() {
    BaseTurret::OnRemoveFromTankBody();
    if (kongfu) kongfu->OnRemoveFromTankBody();
}

void KongFuTankTurret::OnPutOnOtherTankBody() {
    BaseTurret::OnPutOnOtherTankBody();
    if (kongfu) kongfu->OnPutOnOtherTankHead();
    // The search goes up through the parents, so the turret must already hang under its new tank.
    SetTankBody(GetComponentInParent<NetTankBody>(true));
}

void KongFuTankTurret::ResetTransFX() {
    if (kongfu) kongfu->ResetTransFX();
}

void KongFuTankTurret::ShowTransFX() {
    if (kongfu) kongfu->ShowTransFX();
}

void RegisterKongFuTankTurretTypes() {
    KongFuTankTurret::Fields(engine::ComponentRegistry::Register<KongFuTankTurret>("KongFuTankTurret"));
}

}  // namespace game
