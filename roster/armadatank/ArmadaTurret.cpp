/*
 * Fires any of the three side guns through one helper, negating kSideSpeed along the hull's right
 * axis to shoot left.
 */
#include "roster/armadatank/ArmadaTurret.h"

#include "engine/scene/ComponentRegistry.h"
#include "roster/armadatank/SideGuns.h"

namespace game {
void ArmadaTurret::FireGun(engine::Transform* muzzle, BaseFX* fx) {
    SideGuns::Fire(*this, dBody, muzzle, ShellType(), HullRight() * -SideGuns::kSideSpeed, fx);
}

void RegisterArmadaTurretTypes() {
    ArmadaTurret::Fields(engine::ComponentRegistry::Register<ArmadaTurret>("ArmadaTurret"));
}

}  // namespace game
