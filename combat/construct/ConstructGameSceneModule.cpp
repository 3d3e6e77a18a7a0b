/*
 * Builds a battle's map and ties its networked parts and navigation mesh to the module's life in
 * its world. Awake puts the module in the world's slot, and Awake or Start registers the spawn
 * handlers, which later build parts from dicNetTemplate. BuildScene clears the root's Ready flag,
 * and SetRootReady raises it again, either at once or when the slide started by AnimateInNextFrame
 * ends. After that NeedUpdateNavMesh only restarts a timer, and Update does the rebuild. OnDestroy
 * gives back the slot and the handlers.
 */
#include "combat/construct/ConstructGameSceneModule.h"

#include "combat/construct/BaseConstructBridge.h"
#include "combat/construct/ConstructObject.h"
#include "combat/hooks/CombatHooks.h"
#include "combat/life/BaseLifeObject.h"
#include "engine/core/Entity.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/core/WorldLocal.h"
#include "engine/physics/NavMesh.h"
#include "engine/resources/Resources.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/EntityTemplate.h"
#include "netcode/objects/NetworkIdentity.h"
#include "netcode/roles/NetworkClient.h"
#include "netcode/roles/NetworkServer.h"

namespace game {
namespace {

using ModuleSlot = engine::WorldLocal<engine::Handle<ConstructGameSceneModule>>;
using nlohmann::json;

// Looks at the node's own components only; NetworkedNode does the walk down the tree. A missing
// list, or one that is no array, counts as no identity.
bool CarriesNetworkIdentity(const json& node) {
    const auto it = node.find("components");
    if (it == node.end() || !it->is_array()) return false;
    for (const json& c : *it)
        if (c.is_object() && c.value("type", "") == "NetworkIdentity") return true;
    return false;
}

// The first node, depth first, that carries a network identity, with its
// nested template merged in as the template loader merges it; none when
// the tree has no such node.
std::optional<json> NetworkedNode(const json& node, int depth = 0) {
    // Both a step into a child and a step through a template reference raise the depth, so
    // templates that refer to each other in a circle end after depth 16 instead of recursing
    // without end.
    if (!node.is_object() || depth > 16) return std::nullopt;
    json merged = node;
    // The nested root is the base and the node's own keys replace its values whole. A node with a
    // template and "name": "b" over a root with "name": "a" and a components list gives "b" with
    // the root's components; had the node its own components list, that would replace the root's
    // entirely.
    if (const auto it = node.find("template"); it != node.end() && it->is_string()) {
        const auto* nested = engine::Resources::Load<engine::EntityTemplate>(it->get<std::string>());
        // A nested template that does not load ends this branch only; the caller's loop goes on
        // with the next sibling.
        if (!nested) return std::nullopt;
        merged = nested->root();
        for (const auto& [key, value] : node.items())
            if (key != "template") merged[key] = value;
        // A merged node may be a template reference itself.
        if (merged.contains("template")) return NetworkedNode(merged, depth + 1);
    }
    // The node is tested before its children, so an identity on a parent wins over one further
    // down.
    if (CarriesNetworkIdentity(merged)) return merged;
    if (const auto it = merged.find("children"); it != merged.end() && it->is_array())
        for (const json& child : *it)
            if (auto found = NetworkedNode(child, depth + 1)) return found;
    return std::nullopt;
}

bool ServerActive(const engine::World& world) {
    const auto* server = world.FindService<netcode::NetworkServer>();
    return server && server->active();
}

}  // namespace

ConstructGameSceneModule* ConstructGameSceneModule::Instance() {
    const engine::World* world = engine::World::CurrentOrNull();
    return world ? Instance(*world) : nullptr;
}

ConstructGameSceneModule* ConstructGameSceneModule::Instance(const engine::World& world) {
    const auto* module = ModuleSlot::Find(world);
    return module ? module->get() : nullptr;
}

std::optional<float> ConstructGameSceneModule::MapBase(const engine::World& world) {
    const ConstructGameSceneModule* construct = Instance(world);
    // A module whose root is not set, or is gone, also answers none, so callers have to handle a
    // missing base even while a module exists.
    if (!construct || !construct->targetRoot) return std::nullopt;
    return construct->targetRoot->transform().position().y;
}

// ---------------------------------------------------------------- lifetime

void ConstructGameSceneModule::Awake() {
    ModuleSlot::In(entity().world()) = this;
    // A scene's module knows its catalogue now; one made in code gets its
    // templates before it starts.
    if (!rawObjTemplates.empty()) RegisterSpawnHandlers();
}

void ConstructGameSceneModule::Start() {
    // The flag is tested rather than the handler list, because a catalogue without networked parts
    // leaves that list empty even after registration.
    if (!spawnHandlersRegistered_) RegisterSpawnHandlers();
}

void ConstructGameSceneModule::OnDestroy() {
    engine::World& world = entity().world();
    auto& module = ModuleSlot::In(world);
    // The slot is cleared only while it still points here; a module that awoke later has put
    // itself there and must stay.
    if (module.get() == this) module = nullptr;
    if (auto* client = world.FindService<netcode::NetworkClient>())
        for (const std::string& assetId : spawnHandlers_) client->UnregisterSpawnHandler(assetId);
    spawnHandlers_.clear();
    BaseConstructModule::OnDestroy();
}

void ConstructGameSceneModule::Update() {
    // Each request sets the time back to 0, so a run of requests ends in one rebuild. With frames
    // of 0.4 s the time goes 0.4, 0.8, 1.2, and the third frame rebuilds because 1.2 exceeds
    // UPDATE_NAV_MESH_TIME.
    if (!needUpdateNavMesh) return;
    updateNavMeshTime += engine::Time::deltaTime();
    if (updateNavMeshTime <= UPDATE_NAV_MESH_TIME) return;
    needUpdateNavMesh = false;
    UpdateNavMesh();
}

// ---------------------------------------------------------------- building

bool ConstructGameSceneModule::BuildScene(const std::string& mapJson, bool animatIn) {
    ConstructRoot* root = targetRoot.get();
    if (!root) return false;
    // Lowered before the build, so that code waiting for Ready does not use a map that is still
    // being put together or sliding in.
    root->Ready = false;
    if (!BuildMapToRoot(true, mapJson, animatIn)) return false;
    root->FinishBuildInGameScene(animatIn);
    if (animatIn) StartCoroutine(AnimateInNextFrame());
    else SetRootReady();
    return true;
}

engine::Routine ConstructGameSceneModule::AnimateInNextFrame() {
    co_await engine::NextFrame{};
    // The root is fetched again after the wait, since it may have been destroyed during that
    // frame. The callback holds a handle instead of this for the same reason: the slide can
    // outlast the module.
    if (ConstructRoot* root = targetRoot.get()) {
        const engine::Handle<ConstructGameSceneModule> self(this);
        root->AnimateIn([self] {
            if (self) self->SetRootReady();
        });
    }
}

void ConstructGameSceneModule::SetRootReady() {
    // Only the server rebuilds the mesh here. Mesh and bounds both come before Ready, so whoever
    // sees the flag raised finds them done.
    if (ServerActive(entity().world())) UpdateNavMesh();
    if (ConstructRoot* root = targetRoot.get()) {
        root->UpdateBound();
        root->Ready = true;
    }
}

engine::Transform* ConstructGameSceneModule::RootEntranceBridge() {
    ConstructRoot* root = targetRoot.get();
    Construct_EntranceBridge* bridge = root ? root->EntranceBrige() : nullptr;
    return bridge ? &bridge->transform() : nullptr;
}

// ---------------------------------------------------------------- the navigation mesh

void ConstructGameSceneModule::NeedUpdateNavMesh() {
    // Clears the time already waited, even when a request is pending.
    needUpdateNavMesh = true;
    updateNavMeshTime = 0;
}

void ConstructGameSceneModule::UpdateNavMesh() {
    engine::WorldScope scope(entity().world());
    // Counted before the build, so an attempt that yields no mesh counts too.
    ++navMeshRebuilds_;
    if (!engine::NavMesh::Build(entity()))
        if (const auto& log = DLogWarning()) log->L("construct map: no navigation mesh could be built");
}

engine::Vector3 ConstructGameSceneModule::GetRandomPosition() {
    const ConstructRoot* root = targetRoot.get();
    // Without a root the module's own position stands in for the drawn point.
    const engine::Vector3 drawn = root ? root->GetRandomPosition() : transform().position();
    engine::WorldScope scope(entity().world());
    engine::NavMeshHit hit;
    if (engine::NavMesh::SamplePosition(drawn, hit, kRandomPositionSearch, engine::NavMesh::kAllAreas))
        return hit.position;
    return drawn;
}

// ---------------------------------------------------------------- networked parts

void ConstructGameSceneModule::PrepareForNewInstance(engine::Entity& e) {
    auto* co = e.GetComponent<ConstructObject>();
    if (!co) return;
    netcode::NetworkIdentity* identity = e.GetComponentInChildren<netcode::NetworkIdentity>(true);
    // Assigned even when null, so an object without a networked part holds no identity. The life
    // object is then looked for on the identity's own entity, not elsewhere in the object.
    co->SubNetObject = identity;
    if (!identity) return;
    auto* life = identity->entity().GetComponent<BaseLifeObject>();
    if (!life) return;
    life->SetTeamID(1);
    life->SetControledByPlayer(false);
    life->SerSetInvincible(false);
    // The AI comes through a hook that may be unset; the part then keeps its team but gets no
    // controller here.
    if (const auto& addAI = CombatHooks::Registry().addConstructAIController) addAI(identity->entity());
}

void ConstructGameSceneModule::RegisterSpawnHandlers() {
    spawnHandlersRegistered_ = true;
    netcode::NetworkClient& client = entity().world().Service<netcode::NetworkClient>();
    const engine::Handle<ConstructGameSceneModule> self(this);
    for (const auto& [rawID, tmpl] : DicRawTypeIDTemplates()) {
        // A type is skipped when its template is gone, has no identity, has no catalogue source,
        // or has no networked node in that source. The asset id comes from the live template,
        // while the node to build from comes from the source data.
        const ConstructObject* co = tmpl.get();
        const netcode::NetworkIdentity* identity =
            co ? co->entity().GetComponentInChildren<netcode::NetworkIdentity>(true) : nullptr;
        const engine::EntityTemplate* source = identity ? CatalogueSource(rawID) : nullptr;
        std::optional<json> node = source ? NetworkedNode(source->root()) : std::nullopt;
        if (!node) continue;
        const std::string& assetId = identity->assetId();
        // Two types may share one networked part. The first one fills dicNetTemplate and registers
        // the handler; later ones are skipped, so an asset id is registered, and later
        // unregistered, once.
        if (!dicNetTemplate.emplace(assetId, std::move(*node)).second) continue;
        // The handlers capture a handle because the client may still hold them when the module is
        // gone. Spawning then yields null, while a spawned entity is still destroyed.
        client.RegisterSpawnHandler(
            assetId,
            [self](const netcode::SpawnInfo& msg) -> engine::Entity* { return self ? self->Spawn(msg) : nullptr; },
            [self](engine::Entity& spawned) {
                if (self) self->UnSpawn(spawned);
                else engine::Object::Destroy(&spawned);
            });
        spawnHandlers_.push_back(assetId);
    }
}

engine::Entity* ConstructGameSceneModule::Spawn(const netcode::SpawnInfo& msg) {
    const auto it = dicNetTemplate.find(msg.assetId);
    // Returns null for an asset id that RegisterSpawnHandlers did not record.
    if (it == dicNetTemplate.end()) return nullptr;
    engine::WorldScope scope(entity().world());
    engine::Entity* e = engine::BuildEntityTree(it->second, &transform(), "construct map part '" + msg.assetId + "'");
    // The part is built as a child of the module, so the pose from the message is applied
    // afterwards and replaces the one the template gave it.
    if (e) e->transform().SetPositionAndRotation(msg.position, msg.rotation);
    return e;
}

void ConstructGameSceneModule::UnSpawn(engine::Entity& spawned) { engine::Object::Destroy(&spawned); }

void RegisterConstructGameSceneModuleTypes() {
    auto type = engine::ComponentRegistry::Register<ConstructGameSceneModule>("ConstructGameSceneModule");
    RegisterConstructModuleFields(type);
}

}  // namespace game
