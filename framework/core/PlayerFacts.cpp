#include "framework/core/PlayerFacts.h"

#include <utility>

namespace game {
namespace {
// Behaviour, not game state: the same for every world of the process.
PlayerFacts::Hooks& Registered() {
    static PlayerFacts::Hooks hooks;
    return hooks;
}
}  // namespace

void PlayerFacts::Register(Hooks hooks) { Registered() = std::move(hooks); }

bool PlayerFacts::FirstTimeLogin() {
    const auto& firstTimeLogin = Registered().firstTimeLogin;
    return firstTimeLogin && firstTimeLogin();
}

std::string PlayerFacts::TankLevels(TankType tankType) {
    const auto& tankLevels = Registered().tankLevels;
    return tankLevels ? tankLevels(tankType) : std::string();
}

}  // namespace game
