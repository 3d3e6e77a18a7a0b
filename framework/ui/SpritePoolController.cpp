/*
 * Fills per-world maps from the sprite arrays of a waking controller and answers look-ups by name
 * from them. The controller registers itself as the scene's instance first, because a failed
 * look-up reads its arrays for a substitute. Sprites and talents share one map, while the two gift
 * sets and the buffs have their own.
 */
#include "framework/ui/SpritePoolController.h"

#include "engine/core/WorldLocal.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/ui/SceneInstance.h"

namespace game {
namespace {

struct Pools {
    SpritePoolController::Pool sprites;  // and talents
    SpritePoolController::Pool dailyGift;
    SpritePoolController::Pool newPlayerGift;
    SpritePoolController::Pool buff;
};

Pools& PoolsOf(engine::World& world) { return engine::WorldLocal<Pools>::In(world); }
Pools& CurrentPools() { return PoolsOf(engine::World::Current()); }

// Empty references are skipped, and the first sprite under a name stays: a second one with the
// same name, in this array or from a later controller, is ignored.
void AddNew(SpritePoolController::Pool& pool, const SpritePoolController::Sprites& sprites) {
    for (const auto& s : sprites)
        if (s) pool.try_emplace(s->name(), s.get());
}

// An entry whose sprite has been destroyed counts as missing. The result is null when there is no
// live controller or its fallback array is empty, so callers must check it.
engine::Sprite* Lookup(const SpritePoolController::Pool& pool, const std::string& name,
                       SpritePoolController::Sprites SpritePoolController::*fallback) {
    if (auto it = pool.find(name); it != pool.end() && it->second) return it->second.get();
    const SpritePoolController* c = SpritePoolController::instance();
    if (!c || (c->*fallback).empty()) return nullptr;
    return (c->*fallback).front().get();
}
}  // namespace

SpritePoolController* SpritePoolController::instance() { return SceneInstance<SpritePoolController>::Get(); }

SpritePoolController::Pool& SpritePoolController::pool() { return CurrentPools().sprites; }
SpritePoolController::Pool& SpritePoolController::dailyGiftPool() { return CurrentPools().dailyGift; }
SpritePoolController::Pool& SpritePoolController::newPlayerGiftImgDic() { return CurrentPools().newPlayerGift; }
SpritePoolController::Pool& SpritePoolController::buffImgDic() { return CurrentPools().buff; }

void SpritePoolController::Awake() {
    SceneInstance<SpritePoolController>::Set(*this);
    // Taken from the entity's own world, whereas the static accessors use the current one.
    Pools& pools = PoolsOf(entity().world());
    AddNew(pools.sprites, sprites);
    for (const auto& s : talents) {
        if (!s) continue;
        // Talents go in after the sprites, so a sprite wins a shared name. The clash is logged,
        // which also happens for talents an earlier controller already added.
        if (!pools.sprites.try_emplace(s->name(), s.get()).second) {
            if (const auto& log = DLog()) log->L("Sprite池中包含相同内容：" + s->name());
        }
    }
    AddNew(pools.dailyGift, dailyGiftImg);
    AddNew(pools.newPlayerGift, newPlayerGiftImg);
    AddNew(pools.buff, buffSprites);
}

engine::Sprite* SpritePoolController::GetSprite(const std::string& n) {
    // A missing talent name also falls back to the first of the sprites array, never to a talent.
    return Lookup(pool(), n, &SpritePoolController::sprites);
}
engine::Sprite* SpritePoolController::GetDailyGiftImg(const std::string& n) {
    return Lookup(dailyGiftPool(), n, &SpritePoolController::dailyGiftImg);
}
engine::Sprite* SpritePoolController::GetNewPlayerGiftImg(const std::string& n) {
    return Lookup(newPlayerGiftImgDic(), n, &SpritePoolController::newPlayerGiftImg);
}
engine::Sprite* SpritePoolController::GetBuffImg(const std::string& n) {
    return Lookup(buffImgDic(), n, &SpritePoolController::buffSprites);
}

void RegisterSpritePoolControllerTypes() {
    engine::ComponentRegistry::Register<SpritePoolController>("SpritePoolController")
        .Field("sprites", &SpritePoolController::sprites)
        .Field("talents", &SpritePoolController::talents)
        .Field("dailyGiftImg", &SpritePoolController::dailyGiftImg)
        .Field("newPlayerGiftImg", &SpritePoolController::newPlayerGiftImg)
        .Field("buffSprites", &SpritePoolController::buffSprites);
}

}  // namespace game
