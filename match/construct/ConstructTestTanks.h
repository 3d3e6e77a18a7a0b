#pragma once
// The tanks of a test play on a custom map, made by the construct modes
// while the player-tank setter holds no tank yet.
//
// A mission map (single play, PVE): the player's tank, of the garage's
// selected owned type, on the entrance bridge's third spawn pose, facing
// yaw 90, taken by the setter. A battle map (PVP), by its kind: free-for-all
// puts the player and three E1 tanks of team 0 at random points of the map;
// a team map puts the player on the first "11" start and E1 tanks on the
// first "12" and "13" (team 1) and "14" to "16" (team 2). Each E1 is an AI
// tank and an enemy of the game-over detector, whose win ends the test with
// the finish alert and goes back to the editor.
namespace engine {
class World;
}

namespace game {

class ConstructTestTanks {
public:
    ConstructTestTanks() = delete;

    static constexpr float kStartYaw = 90;

    // False when the scene lacks what the tank needs (the setter, the
    // controller, the map builder, a tank template).
    static bool CreateTank_PVEMode(engine::World& world);
    static bool CreateTank_PVPMode(engine::World& world);
};

}  // namespace game
