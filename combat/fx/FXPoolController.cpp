#include "combat/fx/FXPoolController.h"

#include "combat/loading/SourcesLoader.h"
#include "engine/core/Entity.h"
#include "engine/render/LineRenderer.h"
#include "engine/core/World.h"
#include "engine/core/WorldLocal.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/EntityTemplate.h"
#include "combat/fx/TrailFX.h"

namespace game {
namespace {

using PoolsOfWorld = engine::WorldLocal<engine::Handle<FXPoolController>>;

const auto kBaseFX = engine::ComponentRegistry::Register<BaseFX>("BaseFX");
const auto kPooledFX = engine::ComponentRegistry::Register<PooledFX>("PooledFX");
const auto kTrailFX = engine::ComponentRegistry::Register<TrailFX>("TrailFX");
const auto kFXPoolController = engine::ComponentRegistry::Register<FXPoolController>("FXPoolController");

}  // namespace

FXPoolController* FXPoolController::instance() {
    const engine::World* world = engine::World::CurrentOrNull();
    const engine::Handle<FXPoolController>* pools = world ? PoolsOfWorld::Find(*world) : nullptr;
    return pools ? pools->get() : nullptr;
}

void FXPoolController::Awake() { PoolsOfWorld::In(entity().world()) = this; }

void FXPoolController::Start() {
    if (SourcesLoader::AllFXesLoaded()) {
        AddLoadedPools();
        return;
    }
    fxLoaded_ = SourcesLoader::onAllFXesLoaded().Subscribe([this] { AddLoadedPools(); });
}

void FXPoolController::AddLoadedPools() {
    for (const auto& [name, fxTemplate] : SourcesLoader::dicFX())
        if (fxTemplate) AddPool(name, *fxTemplate);
}

void FXPoolController::OnDestroy() {
    auto* pools = PoolsOfWorld::Find(entity().world());
    if (pools && pools->get() == this) *pools = nullptr;
}

PooledFX* FXPoolController::Grow(const std::string& name, Pool& pool) {
    engine::Entity* e = engine::Instantiate(*pool.fxTemplate, &transform());
    if (!e) return nullptr;
    auto* fx = e->GetComponent<PooledFX>();
    if (!fx) {
        const bool trail = e->GetComponentInChildren<engine::TrailRenderer>(true) || name.find("TrailFX") != std::string::npos;
        fx = trail ? e->AddComponent<TrailFX>() : e->AddComponent<PooledFX>();
    }
    e->SetActive(false);
    pool.effects.emplace_back(fx);
    return fx;
}

void FXPoolController::AddPool(const std::string& name, const engine::EntityTemplate& fxTemplate, int count) {
    auto [it, fresh] = pools_.try_emplace(name);
    it->second.fxTemplate = &fxTemplate;
    if (!fresh) return;
    for (int i = 0; i < count; ++i)
        if (!Grow(name, it->second)) break;
}

PooledFX* FXPoolController::FetchFX(std::string_view fxName) {
    const auto it = pools_.find(fxName);
    if (it == pools_.end()) return nullptr;
    Pool& pool = it->second;
    std::erase_if(pool.effects, [](const engine::Handle<PooledFX>& fx) { return !fx; });
    for (const auto& fx : pool.effects)
        if (!fx->InUse()) return fx.get();
    return Grow(it->first, pool);
}

size_t FXPoolController::PoolSize(std::string_view fxName) const {
    const auto it = pools_.find(fxName);
    return it == pools_.end() ? 0 : it->second.effects.size();
}

}  // namespace game
