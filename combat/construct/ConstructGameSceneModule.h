#pragma once
// The map builder of a battle that plays a custom map: a
// BaseConstructModule whose root's height is the map's base, below which
// tanks die. It gives every freshly made object its networked part, which
// the object's put-in hook spawns through the server.
//
// One per world (one world is one running game); Instance(world) is none
// while no construct map is loaded.
#include <optional>

#include "combat/construct/BaseConstructModule.h"

namespace engine {
class World;
}

namespace game {

class ConstructGameSceneModule : public BaseConstructModule {
public:
    static ConstructGameSceneModule* Instance();
    static ConstructGameSceneModule* Instance(const engine::World& world);

    // The height of the root of the world's loaded construct map; none while
    // no construct map is loaded.
    static std::optional<float> MapBase(const engine::World& world);

    void Awake() override;
    void OnDestroy() override;

    // navigation
    static constexpr float UPDATE_NAV_MESH_TIME = 1.0f;  // seconds a rebuild waits for further requests
    bool needUpdateNavMesh = false;
    float updateNavMeshTime = 0;  // seconds waited since the last request
    // Asks for a navigation rebuild; requests within a second give one.
    void NeedUpdateNavMesh() {
        needUpdateNavMesh = true;
        updateNavMeshTime = 0;
    }

protected:
    // The network identity on the new object or below it becomes its
    // networked part.
    void PrepareForNewInstance(engine::Entity& entity) override;
};

}  // namespace game
