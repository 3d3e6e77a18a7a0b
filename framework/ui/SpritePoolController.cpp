#include "framework/ui/SpritePoolController.h"

#include "engine/scene/ComponentRegistry.h"
#include "framework/ui/SceneInstance.h"

namespace game {
namespace {
const auto kRegistered = engine::ComponentRegistry::Register<SpritePoolController>("SpritePoolController")
                             .Field("sprites", &SpritePoolController::sprites)
                             .Field("talents", &SpritePoolController::talents)
                             .Field("dailyGiftImg", &SpritePoolController::dailyGiftImg)
                             .Field("newPlayerGiftImg", &SpritePoolController::newPlayerGiftImg)
                             .Field("buffSprites", &SpritePoolController::buffSprites);

void AddNew(SpritePoolController::Pool& pool, const SpritePoolController::Sprites& sprites) {
    for (const auto& s : sprites)
        if (s) pool.try_emplace(s->name(), s.get());
}

engine::Sprite* Lookup(const SpritePoolController::Pool& pool, const std::string& name,
                       SpritePoolController::Sprites SpritePoolController::*fallback) {
    if (auto it = pool.find(name); it != pool.end() && it->second) return it->second.get();
    const SpritePoolController* c = SpritePoolController::instance();
    if (!c || (c->*fallback).empty()) return nullptr;
    return (c->*fallback).front().get();
}
}  // namespace

SpritePoolController* SpritePoolController::instance() { return SceneInstance<SpritePoolController>::Get(); }

SpritePoolController::Pool& SpritePoolController::pool() {
    static Pool p;
    return p;
}
SpritePoolController::Pool& SpritePoolController::dailyGiftPool() {
    static Pool p;
    return p;
}
SpritePoolController::Pool& SpritePoolController::newPlayerGiftImgDic() {
    static Pool p;
    return p;
}
SpritePoolController::Pool& SpritePoolController::buffImgDic() {
    static Pool p;
    return p;
}

void SpritePoolController::Awake() {
    SceneInstance<SpritePoolController>::Set(*this);
    AddNew(pool(), sprites);
    for (const auto& s : talents) {
        if (!s) continue;
        if (!pool().try_emplace(s->name(), s.get()).second) {
            if (const auto& log = DLog()) log->L("Sprite池中包含相同内容：" + s->name());
        }
    }
    AddNew(dailyGiftPool(), dailyGiftImg);
    AddNew(newPlayerGiftImgDic(), newPlayerGiftImg);
    AddNew(buffImgDic(), buffSprites);
}

engine::Sprite* SpritePoolController::GetSprite(const std::string& n) { return Lookup(pool(), n, &SpritePoolController::sprites); }
engine::Sprite* SpritePoolController::GetDailyGiftImg(const std::string& n) {
    return Lookup(dailyGiftPool(), n, &SpritePoolController::dailyGiftImg);
}
engine::Sprite* SpritePoolController::GetNewPlayerGiftImg(const std::string& n) {
    return Lookup(newPlayerGiftImgDic(), n, &SpritePoolController::newPlayerGiftImg);
}
engine::Sprite* SpritePoolController::GetBuffImg(const std::string& n) {
    return Lookup(buffImgDic(), n, &SpritePoolController::buffSprites);
}

}  // namespace game
