#include "framework/core/PlayerFacts.h"

#include <utility>

namespace game {
namespace {
// Behaviour, not game state: the same for every world of the process.
PlayerFacts::Hooks& RegisteredFacts() {
    static PlayerFacts::Hooks hooks;
    return hooks;
}
}  // namespace

void PlayerFacts::Register(Hooks hooks) { RegisteredFacts() = std::move(hooks); }

bool PlayerFacts::FirstTimeLogin() {
    const auto& firstTimeLogin = RegisteredFacts().firstTimeLogin;
    return firstTimeLogin && firstTimeLogin();
}

std::string PlayerFacts::TankLevels(TankType tankType) {
    const auto& tankLevels = RegisteredFacts().tankLevels;
    return tankLevels ? tankLevels(tankType) : std::string();
}

}  // namespace game
