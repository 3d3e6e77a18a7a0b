#pragma once
// The bonus cube of a stand-alone level: only the player's own tank can take
// it, once. A won level reports whether it was taken before the last enemy
// died. A cube already taken in an earlier win of the level is not there.
#include "engine/core/Object.h"
#include "match/map/TankEnterDetector.h"

namespace engine {
class Entity;
}

namespace game {

class CubeBonus : public TankEnterDetector {
public:
    // Of the current world.
    static bool& gotCubeBonus();

    void Start() override;
    void OnTankEnter(BaseTankBody& tank) override;

    engine::Handle<engine::Entity> meshObject;  // template data
};

}  // namespace game
