#pragma once
// Makes a tank of a scene played by the local player (stand-alone levels,
// skill-show scenes, training, construct maps) the local player's: the
// camp's local object, driven by the player, with the joystick and
// tap-to-fire controllers (which the battle presentation adds through
// CombatHooks) unless the scene drives it otherwise, and followed by the
// camera. The property setter knows the player's tank by that joystick when
// it starts, so this runs before the tank starts.
//
// One per world; instance() reads the current world's.
#include "framework/core/TEngineBehaviour.h"

namespace engine {
class Entity;
}

namespace game {

class BaseCampObject;

class PlayerTankSetter : public TEngineBehaviour {
public:
    static PlayerTankSetter* instance();

    // Makes the tank the local player's; the controllers only with addControllers.
    static void InitPlayerTank(BaseCampObject& tank, bool addControllers = true);

    // Makes the first tank below the setter (inactive ones included) the
    // local player's, and hides the direct children named "DisableRoot...".
    void Init();
    // The same for the first tank below `root` (the tutorial's steps).
    void ChangeControlTankForTeach(engine::Entity& root);

    void Awake() override;
    // Puts the scene's player tank on the server role, which holds it.
    void Start() override;
    void OnDestroy() override;

    bool dontAddController = false;  // template data

private:
    void TakeFirstTankBelow(engine::Entity& root);
};

}  // namespace game
