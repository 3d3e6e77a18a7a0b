#include "roster/armadatank/ArmadaTankShell.h"

#include "engine/core/Entity.h"
#include "engine/scene/ComponentRegistry.h"
#include "roster/t50/T50Tank.h"

namespace game {
void ArmadaTankShell::InitTankShell(const engine::Vector3& pos, const engine::Vector3& velo) {
    BaseTankShell::InitTankShell(pos, velo);
    if (armadaShellInited) return;
    engine::Entity* shooter = damageSource.get();
    const T50Tank* t50 = shooter ? shooter->GetComponent<T50Tank>() : nullptr;
    // Without its T50 (the shooter not known yet here) the bonus waits for
    // a later launch rather than setting a level-0 bonus for good.
    if (!t50) return;
    armadaShellInited = true;
    ApplyLevelBonus(t50->Skill1PropertyLevel);
}

void ArmadaTankShell::ApplyLevelBonus(int n) {
    switch (armadaShellType) {
        case ArmadaShellType::Guillotine: damage.extraDamage = damage.damage; break;
        case ArmadaShellType::Mortar: damage.extraPerDamage = 3 * n + 25; break;
        case ArmadaShellType::AP: damage.extraAP = 4 * n + 50; break;
    }
}

void RegisterArmadaTankShellTypes() {
    ArmadaTankShell::Fields(engine::ComponentRegistry::Register<ArmadaTankShell>("ArmadaTankShell"));
}

}  // namespace game
