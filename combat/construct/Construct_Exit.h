#pragma once
// The exit of a mission map (type id "2"). In a battle it polls, five times
// a second, whether the local player's tank stands on it; with every enemy
// tank of the map destroyed (no living tank body below the map root, where
// the map's tanks hang) it opens: it becomes the world's current exit,
// raises the exit event (the map's controller slides the bridges in or ends
// the test) and stops polling. With an enemy left it says so, once per
// put-in.
//
// The current exit and the event are the world's.
#include <vector>

#include "combat/construct/ConstructObject.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/math/Quaternion.h"

namespace engine {
class World;
}

namespace game {

class BaseTankBody;

class Construct_Exit : public ConstructObject {
public:
    static constexpr std::string_view MSG_ENEMY_LEFT = "你需要摧毁所有敌方坦克才能打开出口";
    static constexpr float kPollInterval = 0.2f;  // seconds
    static constexpr float kStandHeight = 2;      // a tank on the exit stands this far above its origin

    // the exit the player reached last, and the event it raises then
    static engine::Handle<Construct_Exit>& current(engine::World& world);
    static engine::Event<>& onTankEnterExit(engine::World& world);

    float tolarance = 0.8f;  // on each axis
    float f = 0;             // seconds since the last test
    bool alertShowed = false;
    std::vector<engine::Handle<BaseTankBody>> tanks;  // reused for each count

    // The base hook, then in a battle scene polling starts again.
    void OnPutInScene() override;
    // No living tank body below the map root.
    bool AllEnemyTankDead();
    // Looks along the direction the exit bridge runs out of the map, up (0, 1, 0).
    engine::Quaternion ExitBridgeShouldRotation() const;

    void Update() override;
};

}  // namespace game
