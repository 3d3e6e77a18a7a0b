#pragma once
// The effect pools of a battle: per effect name, clones of its template
// that are lent out and come back by switching themselves off. Every clone is
// a child of the pool's entity and lives as long as the pool; a pool grows by
// one clone whenever all of its effects are in use, and never shrinks, so a
// battle instantiates nothing while the first three of each suffice.
//
// When it first runs it builds a pool of INIT_POOL_COUNT clones for every
// effect template the loader holds, at once when they are all loaded, else
// when they are; until then every fetch gives none. After every scene load
// it returns each effect in use. A template without a pooled-effect
// component has one added to its clones: a trail's for trails (a trail
// renderer inside, or "TrailFX" in the name), a plain one otherwise.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "framework/core/TEngineBehaviour.h"

namespace engine {
class EntityTemplate;
class World;
}  // namespace engine

namespace game {

class PooledFX;

class FXPoolController : public TEngineBehaviour {
public:
    static constexpr int INIT_POOL_COUNT = 3;
    static constexpr int kInitialCount = INIT_POOL_COUNT;

    // The controller of the current world, or none.
    static FXPoolController* instance();
    // The controller of the given world, or none.
    static FXPoolController* instance(const engine::World& world);

    // An idle effect of that name (the first in pool order), inactive until
    // played; a new clone when all are in use; none without a pool.
    PooledFX* FetchFX(std::string_view fxName);
    // A pool for name made of count inactive clones of the template; a
    // second call for the same name only keeps the newer template for growing.
    void AddPool(const std::string& name, const engine::EntityTemplate& fxTemplate, int count = INIT_POOL_COUNT);
    size_t PoolSize(std::string_view fxName) const;
    // Returns every effect in use to its pool.
    void RecycleAll();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    struct Pool {
        const engine::EntityTemplate* fxTemplate = nullptr;
        std::vector<engine::Handle<PooledFX>> effects;
    };
    // effect name to its pool, in the loader's order
    const std::map<std::string, Pool, std::less<>>& dic() const { return dic_; }

private:
    // A clone of the pool's template under the pool's entity; deactivated
    // when idle, else left in the template's active state.
    PooledFX* Grow(const std::string& name, Pool& pool, bool idle);
    void BuildPools();
    std::map<std::string, Pool, std::less<>> dic_;
    bool built_ = false;
    engine::Subscription fxLoaded_;
    engine::Subscription sceneLoaded_;
};

}  // namespace game
