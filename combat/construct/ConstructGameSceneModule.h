#pragma once
// The map builder of a battle that plays a custom map: a BaseConstructModule
// that builds the map into its root, with a slide in beside the entrance
// bridge or at once, and marks the root ready once the map stands where it
// plays. Its root's height is the map's base, below which tanks die.
//
// Networked parts: a freshly made object's network identity becomes its
// networked part, which the object's put-in hook spawns through the server;
// a life object among them fights for team 1 under the map's AI. So that
// clients receive those parts as the same templates, the module registers a
// spawn handler with the client role for the asset id of every catalogue
// template's networked part; a client does not build those types itself.
//
// The navigation mesh of the module's entity (the map and its bridges) is
// built when the root becomes ready and again, debounced, a second after
// the last request (a brick broke).
//
// One per world (one world is one running game); Instance(world) is none
// while no construct map is loaded.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "combat/construct/BaseConstructModule.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/math/Vector3.h"

namespace engine {
class World;
}

namespace netcode {
struct SpawnInfo;
}

namespace game {

class ConstructGameSceneModule : public BaseConstructModule {
public:
    static constexpr float UPDATE_NAV_MESH_TIME = 1.0f;   // seconds after the last request
    static constexpr float kRandomPositionSearch = 1000;  // how far a random point looks for the mesh

    static ConstructGameSceneModule* Instance();
    static ConstructGameSceneModule* Instance(const engine::World& world);

    // The height of the root of the world's loaded construct map; none while
    // no construct map is loaded.
    static std::optional<float> MapBase(const engine::World& world);

    // asset id -> the template node of a catalogue template's networked part
    std::map<std::string, nlohmann::json, std::less<>> dicNetTemplate;
    bool needUpdateNavMesh = false;
    float updateNavMeshTime = 0;  // seconds waited since the last request

    // building
    // Builds the record into the root: the root is not ready until the map
    // has slid in (animatIn) or at once. False when the record is refused
    // (the root keeps what it held).
    bool BuildScene(const std::string& mapJson, bool animatIn);
    // Rebuilds the navigation mesh on the server, works out the bounds, and
    // the root is ready.
    void SetRootReady();

    // the navigation mesh
    // Asks for a rebuild UPDATE_NAV_MESH_TIME after the last request.
    void NeedUpdateNavMesh();
    // Rebuilds the navigation mesh of the module's entity now.
    void UpdateNavMesh();
    // Rebuilds made by this module so far.
    int navMeshRebuilds() const { return navMeshRebuilds_; }
    // A point of the map moved to the nearest point of the mesh within
    // 1000 units, or kept when there is none.
    engine::Vector3 GetRandomPosition();

    // spawn handlers of the client role
    engine::Entity* Spawn(const netcode::SpawnInfo& msg);
    void UnSpawn(engine::Entity& entity);

    // ConstructRoot's entrance bridge, which a sliding load starts beside.
    engine::Transform* RootEntranceBridge() override;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

protected:
    // The network identity on the new object or below it becomes its
    // networked part; a life object there fights for team 1 under the AI.
    void PrepareForNewInstance(engine::Entity& entity) override;

private:
    void RegisterSpawnHandlers();
    engine::Routine AnimateInNextFrame();
    bool spawnHandlersRegistered_ = false;
    std::vector<std::string> spawnHandlers_;  // the asset ids registered with the client role
    int navMeshRebuilds_ = 0;
};

}  // namespace game
