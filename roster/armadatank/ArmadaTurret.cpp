#include "roster/armadatank/ArmadaTurret.h"

#include "combat/bodies/NetTankBody.h"
#include "engine/scene/ComponentRegistry.h"
#include "roster/armadatank/SideGuns.h"

namespace game {
namespace {
const auto kRegistered = ArmadaTurret::Fields(engine::ComponentRegistry::Register<ArmadaTurret>("ArmadaTurret"));
}  // namespace

void ArmadaTurret::FireArmadaGuns() {
    for (float t : SideGuns::kSoundCues) DelayAction(t, [this] { OpenGunSound(); });
    DelayAction(SideGuns::kGun1At, [this] { Gun1Fire(); });
    DelayAction(SideGuns::kGun2At, [this] { Gun2Fire(); });
    DelayAction(SideGuns::kGun3At, [this] { Gun3Fire(); });
}

void ArmadaTurret::Gun1Fire() { FireGun(gun1Origin.get(), gun1FX.get()); }
void ArmadaTurret::Gun2Fire() { FireGun(gun2Origin.get(), gun2FX.get()); }
void ArmadaTurret::Gun3Fire() { FireGun(gun3Origin.get(), gun3FX.get()); }

void ArmadaTurret::FireGun(engine::Transform* muzzle, BaseFX* fx) {
    NetTankBody* hull = TankBody();
    const engine::Vector3 right = hull ? hull->transform().right() : transform().right();
    SideGuns::Fire(*this, dBody, muzzle, ShellType(), right * -SideGuns::kSideSpeed, fx);
}

void ArmadaTurret::OpenGunSound() {
    if (engine::AudioSource* s = openGunSound.get()) s->Play();
}

engine::Vector3 ArmadaTurret::GetOriginPos(engine::Transform& muzzle) { return SideGuns::OriginPos(*this, dBody, muzzle); }

}  // namespace game
