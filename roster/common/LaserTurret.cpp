/*
 * Fires with one lasting beam that belongs to the turret. AfterStart makes the beam if none is
 * set, FireAt sends the effect command, and TurretFX opens the beam and locks the gun's direction.
 * CheckAndLockTarget then holds that direction and updates the beam. The laser handle links these
 * steps and is tested before each use, because InitLaserTool can fail and leave it empty.
 */
#include "roster/common/LaserTurret.h"

#include "combat/fx/BaseFX.h"
#include "combat/bodies/NetTankBody.h"
#include "combat/loading/SourcesLoader.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Entity.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/EntityTemplate.h"
#include "framework/core/DLoger.h"

namespace game {
void LaserTurret::AfterStart() {
    BaseTurret::AfterStart();
    if (!laser) InitLaserTool(shellOriginRoot ? *shellOriginRoot : transform());
}

LaserShell* LaserTurret::InitLaserTool(engine::Transform& origion) {
    const engine::EntityTemplate* tmpl = SourcesLoader::FetchTemplate(ShellType());
    if (!tmpl) {
        DLoger::LError("Laser turret " + entity().name() + " has no beam template for its shell type");
        return nullptr;
    }
    engine::Entity* e = engine::Instantiate(*tmpl, &origion);
    LaserShell* beam = e ? e->GetComponent<LaserShell>() : nullptr;
    if (!beam) {
        DLoger::LError("Laser turret " + entity().name() + ": the beam template carries no laser");
        return nullptr;
    }
    beam->updateLaserWasManaged = true;
    // Copied by value, so a later change to shellDamage does not reach a beam already made.
    beam->damage.damage = shellDamage.damage;
    beam->damage.ap = shellDamage.ap;
    beam->damage.isAreaDamage = shellDamage.isAreaDamage;
    beam->damage.range = shellDamage.range;
    if (use3DSound) {
        // Passing true includes inactive children in the search.
        if (auto* sound = beam->GetComponentInChildren<engine::AudioSource>(true)) sound->spatialBlend = 1.0f;
    }
    laser = beam;
    return beam;
}

void LaserTurret::FireAt(const engine::Vector3& targetPos) { SetTurretFXCommand(targetPos, std::nullopt); }

void LaserTurret::TurretFX(const engine::Vector3& targetPos) {
    RotateGunTowards(targetPos);
    if (laser) laser->OpenLaser(-1, 1);
    // Read after RotateGunTowards, so the lock holds the new aim.
    if (gunRoot) SetLockDir(gunRoot->forward());
}

void LaserTurret::CheckAndLockTarget() {
    if (lockTurretDirFlag) {
        if (lockGunDirFlag() && gunRoot) {
            // RotateGunTowards takes a point, so the direction becomes one 100 m out from the
            // turret.
            RotateGunTowards(transform().position() + LockDir() * 100.0f);
        } else {
            RotateTurretTowards(LockDir());
        }
    }
    // Comes after the turning, so the beam uses this update's gun pose.
    if (laser) laser->UpdateLaser();
}

void LaserTurret::OnPutOnOtherTankBody() {
    BaseTurret::OnPutOnOtherTankBody();
    if (laser) {
        // Damage is now credited to the new tank; with no body above the turret, the old source
        // stays.
        if (NetTankBody* body = GetComponentInParent<NetTankBody>()) laser->damageSource = &body->entity();
    }
}

void LaserTurret::OnDead() {
    if (laser) laser->CloseLaser();
}

void RegisterLaserTurretTypes() {
    LaserTurret::Fields(engine::ComponentRegistry::Register<LaserTurret>("LaserTurret"));
}

}  // namespace game
