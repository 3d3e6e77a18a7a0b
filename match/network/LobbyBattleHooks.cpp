#include "match/network/LobbyBattleHooks.h"

namespace game {
namespace {
LobbyBattleHooks::Hooks& Registered() {
    static LobbyBattleHooks::Hooks hooks;
    return hooks;
}
}  // namespace

void LobbyBattleHooks::Register(Hooks hooks) { Registered() = std::move(hooks); }

TankType LobbyBattleHooks::CurrentTankType() {
    const auto& current = Registered().currentTankType;
    return current ? current() : TankType::E1;
}

}  // namespace game
