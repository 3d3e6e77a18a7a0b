#pragma once
// Puts the networked objects a level scene places by template (its tanks,
// which carry an asset id but no scene id) on the server role, so that the
// server holds and simulates them as it does the tanks it creates. Only
// active objects are spawned; an enemy group spawns its tanks when it wakes.
namespace engine {
class Entity;
}

namespace game {

class StandAloneSpawn {
public:
    // Spawns every active, unspawned identity at or below root; nothing
    // when this world's server role is not running.
    static void SpawnBelow(engine::Entity& root);
};

}  // namespace game
