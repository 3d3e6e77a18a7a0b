#pragma once
// The kind of battle scene, which tanks read once when they start (the
// moon's thin air turns hulls more freely). The battle scene's controller
// puts its type into the world when it wakes and takes it out when it goes,
// so there is none outside battle scenes.
#include <cstdint>
#include <optional>

namespace engine {
class World;
}

namespace game {

enum class BattleSceneType : int32_t {
    Normal = 0,
    Moon = 1,
};

// The type of the world's battle scene; none outside battle scenes.
std::optional<BattleSceneType>& CurrentBattleSceneType(engine::World& world);

}  // namespace game
