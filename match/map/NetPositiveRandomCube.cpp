/*
 * Gives each taker one effect drawn from a list of equally weighted actions. The first entry
 * builds the list from the enable flags; it is kept, so flags changed later have no effect on it.
 * The effects act on the tank directly, two of them with a buff entry sent beside the change, and
 * the shell effect also shows a tip through the view's hook.
 */
#include "match/map/NetPositiveRandomCube.h"

#include <functional>
#include <string>
#include <utility>

#include "combat/bodies/NetTankBody.h"
#include "combat/life/BaseBuff.h"
#include "combat/net/BuffInfo.h"
#include "combat/weapons/BaseTurret.h"
#include "combat/weapons/NetTankShellManager.h"
#include "engine/core/Entity.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/ui/Localization.h"
#include "match/map/DetectorFields.h"
#include "match/map/MapObjectHooks.h"
#include "match/map/PickupSupport.h"

namespace game {
void NetPositiveRandomCube::FillActions() {
    randomAc = NewPickupActions();
    // Collected first, because the weight depends on how many are enabled.
    std::vector<void (NetPositiveRandomCube::*)(NetTankBody&)> enabled;
    if (enableRandomShells) enabled.push_back(&NetPositiveRandomCube::RandomShell);
    if (enableAddBlood) enabled.push_back(&NetPositiveRandomCube::AddBlood);
    if (enableSpeedUp) enabled.push_back(&NetPositiveRandomCube::SpeedUp);
    if (enableInvincible) enabled.push_back(&NetPositiveRandomCube::SetInvincible);
    // Three enabled effects weigh 1/3 each. With none the division is skipped and the list stays
    // empty.
    const float weight = enabled.empty() ? 0.0f : 1.0f / static_cast<float>(enabled.size());
    // The actions capture this, which is sound because the cube itself owns the list.
    for (auto action : enabled)
        randomAc->AddAction(weight, [this, action](NetTankBody* tank) {
            if (tank) (this->*action)(*tank);
        });
}

void NetPositiveRandomCube::OnTankEnter(NetTankBody& tank) {
    if (!randomAc) FillActions();
    randomAc->DoRandomAction(&tank);
}

void NetPositiveRandomCube::RandomShell(NetTankBody& tank) {
    BaseTurret* turret = tank.turret.get();
    // Runs only while the list is empty, so shells set in the template are kept. Without a turret
    // and without a list, the taker gets nothing.
    if (shells.empty() && turret) shells = NetTankShellManager::GetExploTypesByWeaponType(turret->MyWeaponType());
    if (shells.empty()) return;
    // The index must stay below the size, so this relies on an exclusive upper bound: three shells
    // give 0 to 2.
    const int index = randomAc->random.Range(0, static_cast<int>(shells.size()));
    tank.SetSelectedShellType(shells[static_cast<size_t>(index)]);
    const auto& showTip = MapObjectHooks::Registry().showGameTip;
    // The tip reads the type back from the turret, so the shell must be selected first.
    if (turret && showTip)
        showTip(entity().world(), Localization::Get(ExplosionObjectTypeName(turret->ShellType())), true);
}

void NetPositiveRandomCube::AddBlood(NetTankBody& tank) {
    // This only shows the entry for kBuffEntry seconds; the health comes from the next call.
    tank.SendAddBuff(BuffInfo{tank.RequestBuffID(), BuffName::BuffHealth, kBuffEntry, true});
    tank.AddHealth(kAddHealth);
}

void NetPositiveRandomCube::SpeedUp(NetTankBody& tank) {
    tank.BuffSpeed().AddBuff(std::make_unique<SpeedBuff>(speedUp_AddPercent, 0.0f, speedUp_Duration, true, true));
}

void NetPositiveRandomCube::SetInvincible(NetTankBody& tank) {
    // Both calls take the same duration, so that the announced buff and the effect agree in
    // length.
    tank.SendAddBuff(BuffInfo{tank.RequestBuffID(), BuffName::BuffInvincible, invincibleDuration, true});
    tank.SetInvincible(invincibleDuration);
}

void RegisterNetPositiveRandomCubeTypes() {
    DetectorFields(engine::ComponentRegistry::Register<NetPositiveRandomCube>("NetPositiveRandomCube"))
        .Field("enableRandomShells", &NetPositiveRandomCube::enableRandomShells)
        .Field("shells", &NetPositiveRandomCube::shells)
        .Field("enableAddBlood", &NetPositiveRandomCube::enableAddBlood)
        .Field("enableSpeedUp", &NetPositiveRandomCube::enableSpeedUp)
        .Field("speedUp_AddPercent", &NetPositiveRandomCube::speedUp_AddPercent)
        .Field("speedUp_Duration", &NetPositiveRandomCube::speedUp_Duration)
        .Field("enableInvincible", &NetPositiveRandomCube::enableInvincible)
        .Field("invincibleDuration", &NetPositiveRandomCube::invincibleDuration);
}

}  // namespace game
