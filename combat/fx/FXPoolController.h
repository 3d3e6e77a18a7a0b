#pragma once
// The effect pools of a battle: per effect name, clones of its template
// that are lent out and come back by switching themselves off. A pool grows
// by one clone whenever all of its effects are in use. A name without a pool
// gives none, and the caller plays nothing.
//
// When it starts it makes a pool of every effect template the loader holds,
// at once when they are all loaded, else when they are. A template without a
// pooled-effect component has one added to its clones: a trail's for trails
// (a trail renderer inside, or "TrailFX" in the name), a plain one otherwise.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "framework/core/TEngineBehaviour.h"

namespace engine {
class EntityTemplate;
}

namespace game {

class PooledFX;

class FXPoolController : public TEngineBehaviour {
public:
    static constexpr int kInitialCount = 3;

    // The controller of the current world, or none.
    static FXPoolController* instance();

    // A pool for name made of count clones of the template (whose root
    // carries a PooledFX); a second call for the same name only keeps the
    // newer template for growing.
    void AddPool(const std::string& name, const engine::EntityTemplate& fxTemplate, int count = kInitialCount);
    // A free effect of that name, inactive until played; none without a pool.
    PooledFX* FetchFX(std::string_view fxName);
    size_t PoolSize(std::string_view fxName) const;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    struct Pool {
        const engine::EntityTemplate* fxTemplate = nullptr;
        std::vector<engine::Handle<PooledFX>> effects;
    };
    PooledFX* Grow(const std::string& name, Pool& pool);
    void AddLoadedPools();
    std::map<std::string, Pool, std::less<>> pools_;
    engine::Subscription fxLoaded_;
};

}  // namespace game
