#include "roster/t3/T3Turret.h"

#include "combat/bodies/NetTankBody.h"
#include "engine/core/Entity.h"
#include "engine/scene/ComponentRegistry.h"
#include "combat/fx/BaseFX.h"
#include "roster/t3/T3ReflectPillarCtrl.h"

namespace game {
namespace {
const auto kRegistered = LaserTurret::Fields(engine::ComponentRegistry::Register<T3Turret>("T3Turret"))
                             .Field("reflectPillar", &T3Turret::reflectPillar);
}  // namespace

T3ReflectPillarCtrl* T3Turret::Pillar() {
    if (!reflectPillar) reflectPillar = GetComponentInChildren<T3ReflectPillarCtrl>(true);
    return reflectPillar.get();
}

void T3Turret::OpenReflectPillarSystem(const engine::Vector3& targetPos) {
    if (T3ReflectPillarCtrl* pillar = Pillar()) pillar->OpenFlyOutSystem(targetPos);
}

void T3Turret::RestoreTankSpeed() {
    if (NetTankBody* body = TankBody()) body->SpeedMultiCtrl = 1.0f;
}

void T3Turret::OnDead() {
    LaserTurret::OnDead();
    if (T3ReflectPillarCtrl* pillar = Pillar()) pillar->OnTankDead();
}

}  // namespace game
