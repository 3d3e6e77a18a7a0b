#include "roster/t50/T50Turret.h"

#include "combat/bodies/NetTankBody.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/core/Config.h"
#include "roster/armadatank/SideGuns.h"

namespace game {
namespace {
const auto kRegistered = T50Turret::Fields(engine::ComponentRegistry::Register<T50Turret>("T50Turret"));
}  // namespace

void T50Turret::OpenArmadaGuns() {
    for (float t : SideGuns::kSoundCues) DelayAction(t, [this] { OpenGunSound(); });
    DelayAction(SideGuns::kGun1At, [this] { Gun1Fire(); });
    DelayAction(SideGuns::kGun2At, [this] { Gun2Fire(); });
    DelayAction(SideGuns::kGun3At, [this] { Gun3Fire(); });
}

void T50Turret::OpenRailGun() {
    for (float t : kRailSoundCues) DelayAction(t, [this] { OpenGunSound(); });
    DelayAction(kRailGunAt, [this] { RailGunFire(); });
}

engine::Vector3 T50Turret::HullRight() {
    NetTankBody* hull = TankBody();
    return hull ? hull->transform().right() : transform().right();
}

engine::Vector3 T50Turret::HullUp() {
    NetTankBody* hull = TankBody();
    return hull ? hull->transform().up() : transform().up();
}

void T50Turret::Gun1Fire() {
    SideGuns::Fire(*this, dBody, gun1Origin.get(), ExplosionObjectType::ArmadaAPShell,
                   -HullRight() * SideGuns::kSideSpeed, gun1FX.get());
}

void T50Turret::Gun2Fire() {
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

void T50Turret::OpenGunSound() {
    if (engine::AudioSource* s = openGunSound.get()) s->Play();
}

engine::Vector3 T50Turret::GetOriginPos(engine::Transform& point) { return SideGuns::OriginPos(*this, dBody, point); }

}  // namespace game
