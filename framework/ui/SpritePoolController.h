#pragma once
// Sprites by name for the lobby and the HUD. The maps outlive scenes (each
// world keeps its own): a later controller only adds names not yet present.
// A name that is missing falls back to the first sprite of the current
// controller's matching array.
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/AssetRef.h"
#include "engine/render/Sprite.h"
#include "framework/core/TEngineBehaviour.h"

namespace game {

class SpritePoolController : public TEngineBehaviour {
public:
    using Sprites = std::vector<engine::AssetRef<engine::Sprite>>;
    using Pool = std::unordered_map<std::string, engine::Handle<engine::Sprite>>;

    // template data
    Sprites sprites;
    Sprites talents;
    Sprites dailyGiftImg;
    Sprites newPlayerGiftImg;
    Sprites buffSprites;

    static SpritePoolController* instance();
    static Pool& pool();  // sprites and talents
    static Pool& dailyGiftPool();
    static Pool& newPlayerGiftImgDic();
    static Pool& buffImgDic();

    static engine::Sprite* GetSprite(const std::string& spriteName);
    static engine::Sprite* GetDailyGiftImg(const std::string& spriteName);
    static engine::Sprite* GetNewPlayerGiftImg(const std::string& spriteName);
    static engine::Sprite* GetBuffImg(const std::string& spriteName);

    void Awake() override;
};

}  // namespace game
