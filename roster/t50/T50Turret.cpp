/*
 * Times and aims the hull's side shots, each handed to SideGuns::Fire with its own muzzle, shell,
 * velocity and effect. Directions come from the hull, so the shots leave its flanks wherever the
 * carried turrets point.
 */
#include "roster/t50/T50Turret.h"

#include "engine/scene/ComponentRegistry.h"
#include "framework/core/Config.h"
#include "roster/armadatank/SideGuns.h"

namespace game {
// The sounds come at 0 and about 2.67 s, with the shot between them at about 1.33 s.
void T50Turret::OpenRailGun() {
    for (float t : kRailSoundCues) DelayAction(t, [this] { OpenGunSound(); });
    DelayAction(kRailGunAt, [this] { RailGunFire(); });
}

void T50Turret::Gun1Fire() {
    SideGuns::Fire(*this, dBody, gun1Origin.get(), ExplosionObjectType::ArmadaAPShell,
                   -HullRight() * SideGuns::kSideSpeed, gun1FX.get());
}

void T50Turret::Gun2Fire() {
    // Left plus up has length 1.414; times 0.707 and 0.8 this gives 0.8 of the mortar speed, at 45
    // degrees.
    const engine::Vector3 velocity = (-HullRight() + HullUp()) * kMortarLift * Config::MortarShellSpeed();
    SideGuns::Fire(*this, dBody, gun2Origin.get(), ExplosionObjectType::ArmadaMortar, velocity, gun2FX.get());
}

void T50Turret::Gun3Fire() {
    SideGuns::Fire(*this, dBody, gun3Origin.get(), ShellType(), -HullRight() * SideGuns::kSideSpeed, gun3FX.get());
}

void T50Turret::RailGunFire() {
    SideGuns::Fire(*this, dBody, railGunOrigion.get(), ExplosionObjectType::ArmadaGuillotineShell,
                   HullRight() * kRailSpeed, railGunFX.get());
}

void RegisterT50TurretTypes() { T50Turret::Fields(engine::ComponentRegistry::Register<T50Turret>("T50Turret")); }

}  // namespace game
