#pragma once
// The destructible bricks of a construct map: one networked component on the
// map root's entity serves every brick whose name has one of its setter rows
// (a root may carry one for normal and one for reinforced bricks). A brick's
// four quadrants wear down separately under shells, punches and lasers until
// they are gone, so tanks can shoot holes into walls.
//
// The server applies every hit, updates the brick's look and colliders, asks
// for a navigation rebuild when a quadrant breaks and tells every client the
// brick's new state with one reliable client call; a client that joins later
// gets every damaged brick in the initial state. States come from the
// network, so a client checks them against its own map before it applies
// them. When the root empties every brick returns to its template state.
//
// Quadrant layout in the brick's local space, (x, z): 0 at (+0.75, +0.75),
// 1 at (+0.75, -0.75), 2 at (-0.75, -0.75), 3 at (-0.75, +0.75); i and
// (i + 1) mod 4 are neighbours.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "combat/construct/IConstructRemoveAll.h"
#include "combat/construct/QuadHitLifeRecord.h"
#include "combat/construct/QuadObjectSetter.h"
#include "combat/construct/XYZPos.h"
#include "combat/net/QuadLife.h"
#include "combat/projectiles/IConstruct_QuadObject.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/math/Vector3.h"
#include "engine/render/AssetRef.h"
#include "framework/core/BaseNetworkBehaviour.h"
#include "netcode/objects/RemoteCalls.h"

namespace engine {
class BoxCollider;
class Collider;
class Entity;
class EntityTemplate;
class Mesh;
class World;
}  // namespace engine

namespace game {

class ConstructObject;
class ConstructRoot;
class Damage;

// A quadrant that broke where the break is shown (the server's client side
// or a client receiving the call).
struct QuadBroken {
    engine::Handle<ConstructObject> brick;
    XYZPos cell;
    int intPos = 0;    // the brick's cell index
    int quadrant = 0;  // 0..3
    // What broke it (a tank, a shell's source) when this peer applied the
    // hit itself; none on a client that only learnt of it.
    engine::Handle<engine::Entity> source;
};

class Construct_QuadObject : public BaseNetworkBehaviour, public IConstruct_QuadObject, public IConstructRemoveAll {
public:
    static constexpr float C_O = 0.75f;  // quadrant centre offset
    static constexpr float C_H = 1.0f;   // collider centre height
    static constexpr float S_W = 1.5f;
    static constexpr float S_L = 3.0f;
    static constexpr float S_H = 2.0f;
    static constexpr float LASER_HIT_TIME_AP = 2.0f;  // seconds of beam per step on a reinforced brick
    static constexpr float LASER_HIT_TIME_NORMAL = 0.5f;
    static constexpr std::string_view ImpackFXName = "BrickImpactFX";
    static const netcode::RemoteCallId kRpcSetQuad;
    // Bytes of one brick in the initial state: cell index and four states.
    static constexpr size_t kStateEntryBytes = 5 * 4;

    // Raised in a world for each quadrant broken where the break effect
    // plays; the headless client prints them.
    static engine::Event<const QuadBroken&>& onQuadBroken(engine::World& world);
    // The plain line a person reads for a break: "brick at (3, 1, 4): quadrant 2 broken".
    static std::string BrokenLine(const QuadBroken& broken);

    // template
    bool onlyWorkByAPShell = false;  // reinforced: only armour-piercing or area weapons harm them
    std::vector<QuadObjectSetter> setter;
    std::vector<engine::AssetRef<engine::EntityTemplate>> subMeshTemplates;  // quadrant pieces "0".."3"
    // each quadrant's mesh by damage state 0..2
    std::vector<engine::AssetRef<engine::Mesh>> sub0Meshes, sub1Meshes, sub2Meshes, sub3Meshes;

    // life
    void Awake() override;
    void OnDestroy() override;
    void OnStartClient() override;

    // hits, on the server
    void OnHitByShell(IShell& shell, const engine::Collision& collision) override;
    void OnHitByKongFuPunch(const engine::RaycastHit& hit) override;
    void OnHitByLaser(const engine::RaycastHit& hit, bool hasAP) override;
    // The steps a shell's hit costs a brick; 0 when the brick ignores it.
    static int ShellCost(const Damage& damage, bool reinforced);

    // the map is cleared
    void OnRemoveAll() override;

    // networking
    // Initial state: the count of tracked bricks, then each one's cell index
    // and states. Later updates carry nothing of this component.
    bool OnSerialize(netcode::NetworkWriter& writer, bool initialState) override;
    void OnDeserialize(netcode::NetworkReader& reader, bool initialState) override;
    void RpcSetQuad(int32_t intPos, const QuadLife& quadLife);
    void UserCode_RpcSetQuad(int32_t intPos, QuadLife quadLife);

    // Four 2-bit states in one int, s1 in the lowest bits.
    static int32_t Encode(int32_t s1, int32_t s2, int32_t s3, int32_t s4);
    // The four states of an Encode value, in one shared array.
    static const std::array<int32_t, 4>& Decode(int32_t v);

    // the bricks
    // The quadrant of the brick nearest to a world point among those still
    // standing (the lower one on a tie); false when all are gone.
    bool GetPosIndex(ConstructObject& brick, const engine::Vector3& hitPoint, int& posIndex);
    // Adds cost steps to one quadrant on the server and tells the clients.
    void TriggerDamage(ConstructObject& brick, int posIndex, int costValue, engine::Entity* source = nullptr);
    void UpdateCollider(ConstructObject& brick, const QuadLife& state);
    void UpdateMesh(ConstructObject& brick, const QuadLife& state);
    void PlayFXAtLocalIndex(ConstructObject& brick, int index);
    void RecycleMesh(engine::Entity& piece, int index);

    // what it holds
    // The tracked state of a brick; null for one not hit since the map was built.
    const QuadLife* QuadLifeOf(const ConstructObject& brick) const;
    size_t TrackedCount() const { return bricks_.size(); }
    size_t PooledPieces(int quadrant) const;
    // The setter row of a brick name; null for a name that is not a plain
    // type id of this component.
    const QuadObjectSetter* SetterOf(std::string_view name) const;
    // Pairs of the initial state waiting for the client's map.
    size_t WaitingCount() const { return clientWaitProcessQuad.size(); }

private:
    struct TrackedBrick {
        engine::Handle<ConstructObject> brick;
        QuadLife life;
        QuadHitLifeRecord hits;
    };
    bool ServerActive() const;
    ConstructRoot* Root();
    // The brick a hit collider belongs to, when its name has a setter row.
    ConstructObject* BrickOf(const engine::Collider* collider);
    // The tracked entry of a brick, prepared on first use.
    TrackedBrick& Prepare(ConstructObject& brick);
    TrackedBrick* Find(const ConstructObject& brick);
    const std::vector<engine::AssetRef<engine::Mesh>>& MeshesOf(int quadrant) const;
    engine::Entity* Piece(ConstructObject& brick, int quadrant) const;
    std::vector<engine::BoxCollider*> Colliders(ConstructObject& brick);
    void ApplyQuadCost(ConstructObject& brick, int posIndex, int costValue, engine::Entity* source);
    // A state from the server: applied to the brick at the cell, with or
    // without the break effects. False (nothing changed) when the cell holds
    // none of this component's bricks.
    bool ProcessForPlayerQuad(int32_t intPos, const QuadLife& quadLife, bool withEffects);
    // Applies the initial state once the client's map is built.
    void ProcessWaitingQuads();
    size_t BricksInMap();
    void RaiseBroken(ConstructObject& brick, int quadrant, engine::Entity* source);

    std::map<std::string, QuadObjectSetter, std::less<>> dicSetter;  // by the type id's decimal text
    // the tracked bricks in the order first hit, and where each one stands by object id
    std::vector<TrackedBrick> bricks_;
    std::map<uint64_t, size_t> brickIndex_;
    std::vector<std::pair<int32_t, QuadLife>> clientWaitProcessQuad;  // cell index -> states, initial state
    std::array<std::vector<engine::Handle<engine::Entity>>, 4> dicRecyclePool;
    engine::Handle<ConstructRoot> myRoot;
    std::vector<int> continuePoint, notContinuePoint;
    engine::Subscription mapBuilt_;
};

}  // namespace game
