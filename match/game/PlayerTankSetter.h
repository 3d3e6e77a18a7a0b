#pragma once
// Makes a tank of a stand-alone scene the local player's: the camp's local
// object, driven by the player, with the joystick and tap-to-fire
// controllers (which the battle presentation adds through CombatHooks)
// unless the scene drives it otherwise. The property setter knows the
// player's tank by that joystick when it starts, so call this before the
// tank starts.
namespace game {

class BaseCampObject;

class PlayerTankSetter {
public:
    PlayerTankSetter() = delete;

    static void InitPlayerTank(BaseCampObject& tank, bool addControllers = true);
};

}  // namespace game
