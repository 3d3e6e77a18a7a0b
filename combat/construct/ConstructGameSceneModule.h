#pragma once
// A construct map loaded into a battle: its root object, whose height is the
// map's base. Tanks that fall well below that base die.
//
// One per world (one world is one running game); Instance(world) is none
// while no construct map is loaded.
#include <optional>

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "framework/core/TEngineBehaviour.h"

namespace engine {
class World;
}

namespace game {

class ConstructGameSceneModule : public TEngineBehaviour {
public:
    static ConstructGameSceneModule* Instance();
    static ConstructGameSceneModule* Instance(const engine::World& world);

    // The height of the root of the world's loaded construct map; none while
    // no construct map is loaded.
    static std::optional<float> MapBase(const engine::World& world);

    void Awake() override;
    void OnDestroy() override;

    engine::Handle<engine::Transform> targetRoot;  // the construct map's root
};

}  // namespace game
