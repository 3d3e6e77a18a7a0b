/*
 * Keeps effect pools by name and makes their controller findable through a slot in its world.
 * Awake fills the slot; Start builds the pools from the loader's templates or waits for the
 * loader's event; fetches then hand out an inactive clone or grow the pool. Effects come back by
 * going inactive, so nothing is handed in, and the scene-load subscription forces back those still
 * in use.
 */
#include "combat/fx/FXPoolController.h"

#include "combat/fx/TrailFX.h"
#include "combat/loading/SourcesLoader.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/core/WorldLocal.h"
#include "engine/render/LineRenderer.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/EntityTemplate.h"
#include "engine/scene/SceneManager.h"

namespace game {
namespace {

using PoolsOfWorld = engine::WorldLocal<engine::Handle<FXPoolController>>;

}  // namespace

FXPoolController* FXPoolController::instance() {
    const engine::World* world = engine::World::CurrentOrNull();
    return world ? instance(*world) : nullptr;
}

FXPoolController* FXPoolController::instance(const engine::World& world) {
    const engine::Handle<FXPoolController>* pools = PoolsOfWorld::Find(world);
    return pools ? pools->get() : nullptr;
}

void FXPoolController::Awake() { PoolsOfWorld::In(entity().world()) = this; }

void FXPoolController::Start() {
    if (SourcesLoader::AllFXesLoaded()) {
        BuildPools();
    } else {
        fxLoaded_ = SourcesLoader::onAllFXesLoaded().Subscribe([this] { BuildPools(); });
    }
    sceneLoaded_ = engine::SceneManager::sceneLoaded().Subscribe(
        [this](const engine::Scene&, engine::LoadSceneMode) { RecycleAll(); });
}

void FXPoolController::OnDestroy() {
    fxLoaded_.Reset();
    sceneLoaded_.Reset();
    auto* pools = PoolsOfWorld::Find(entity().world());
    // The slot is cleared only while it still holds this controller, so destroying an older one
    // does not unregister a later one that took the slot in Awake.
    if (pools && pools->get() == this) *pools = nullptr;
}

void FXPoolController::BuildPools() {
    if (built_) return;
    built_ = true;
    for (const auto& [name, fxTemplate] : SourcesLoader::dicFX())
        if (fxTemplate) AddPool(name, *fxTemplate);
}

PooledFX* FXPoolController::Grow(const std::string& name, Pool& pool, bool idle) {
    if (!pool.fxTemplate) return nullptr;
    engine::Entity* e = engine::Instantiate(*pool.fxTemplate, &transform());
    if (!e) return nullptr;
    auto* fx = e->GetComponent<PooledFX>();
    if (!fx) {
        const bool isTrail =
            e->GetComponentInChildren<engine::TrailRenderer>(true) || name.find("TrailFX") != std::string::npos;
        fx = isTrail ? e->AddComponent<TrailFX>() : e->AddComponent<PooledFX>();
    }
    // Idle clones have to be inactive, because FetchFX reads the active flag as the in-use mark.
    if (idle) e->SetActive(false);
    pool.effects.emplace_back(fx);
    return fx;
}

void FXPoolController::AddPool(const std::string& name, const engine::EntityTemplate& fxTemplate, int count) {
    auto [it, fresh] = dic_.try_emplace(name);
    // Only the address is kept, so the template must live as long as the pool may still grow.
    it->second.fxTemplate = &fxTemplate;
    if (!fresh) return;
    for (int i = 0; i < count; ++i)
        if (!Grow(name, it->second, true)) break;
}

PooledFX* FXPoolController::FetchFX(std::string_view fxName) {
    const auto it = dic_.find(fxName);
    if (it == dic_.end()) return nullptr;
    Pool& pool = it->second;
    // Drops handles of destroyed clones, so the loop below can dereference each one unchecked.
    std::erase_if(pool.effects, [](const engine::Handle<PooledFX>& fx) { return !fx; });
    // Fetching does not mark an effect as taken; playing it does, by activating its entity. With
    // the first two of three active, the third is returned, and returned again if the caller has
    // not played it before the next fetch.
    for (const auto& fx : pool.effects)
        if (!fx->InUse()) return fx.get();
    return Grow(it->first, pool, false);
}

size_t FXPoolController::PoolSize(std::string_view fxName) const {
    const auto it = dic_.find(fxName);
    // Counts idle and used clones alike, and destroyed ones until the next fetch of that name
    // removes them.
    return it == dic_.end() ? 0 : it->second.effects.size();
}

void FXPoolController::RecycleAll() {
    for (auto& [name, pool] : dic_)
        for (const auto& fx : pool.effects)
            if (fx && fx->InUse()) fx->Recycle();
}

void RegisterFXPoolControllerTypes() {
    BaseFX::RegisterType<BaseFX>("BaseFX");
    BaseFX::RegisterType<PooledFX>("PooledFX");
    BaseFX::RegisterType<TrailFX>("TrailFX");
    engine::ComponentRegistry::Register<FXPoolController>("FXPoolController");
}

}  // namespace game
