/*
 * Keeps one process-wide set of lobby callbacks and answers the battle side's questions from it.
 * Each query works without a callback by falling back to a fixed or stored value, so battles can
 * start before the lobby registers.
 */
#include "match/network/LobbyBattleHooks.h"

#include "combat/bodies/BaseTankBody.h"
#include "combat/weapons/NetTankShellManager.h"
#include "data/store/PlayerData.h"
#include "framework/core/LocalDBCtrl.h"

namespace game {
namespace {
LobbyBattleHooks::Hooks& Registered() {
    // Built on first use, so registering does not depend on the order of static initialisation.
    static LobbyBattleHooks::Hooks hooks;
    return hooks;
}
}  // namespace

void LobbyBattleHooks::Register(Hooks hooks) {
    if (hooks.currentTankType) Registered().currentTankType = std::move(hooks.currentTankType);
    if (hooks.selectedShellID) Registered().selectedShellID = std::move(hooks.selectedShellID);
}

TankType LobbyBattleHooks::CurrentTankType() {
    const auto& current = Registered().currentTankType;
    return current ? current() : TankType::E1;
}

TankType LobbyBattleHooks::SelectedOwnedTankType() {
    const TankType tankType = CurrentTankType();
    return PlayerData::Singleton().IfHasTank(tankType) ? tankType : TankType::E1;
}

int32_t LobbyBattleHooks::SelectedShellID(TankType tankType) {
    int32_t shellID = -1;
    if (const auto& selected = Registered().selectedShellID) shellID = selected(tankType);
    if (shellID < 0) shellID = LocalDBCtrl::GetTankSelectedShellID(tankType);
    // Third source, after the callback and the stored choice. If both give -1 and the family's ids
    // are 7 and 9, the result is 7.
    if (shellID < 0) {
        const auto ids = NetTankShellManager::GetWeaponTypeIDs(BaseTankBody::GetWeaponTypeByTankType(tankType));
        shellID = ids.empty() ? 0 : ids.front();
    }
    return shellID;
}

}  // namespace game
