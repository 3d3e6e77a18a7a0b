#pragma once
// The combo panel of the player's kung-fu tank: the direction keys entered
// for the current combo, the verdict on the confirmed one (grey, then green
// or red) and, in energy mode, the super-combo panels. It only listens to the
// kung-fu core's events, which are raised for the player's own tank alone.
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/render/AssetRef.h"
#include "engine/render/Sprite.h"
#include "framework/core/TEngineBehaviour.h"

namespace engine {
class Entity;
class Image;
}  // namespace engine

namespace game {

class BaseKongFu;

class KongFuTankComboUI : public TEngineBehaviour {
public:
    static const engine::Color kWaitingColor;  // grey

    void Start() override;
    void OnDestroy() override;

    void OnStartCombo(BaseKongFu& core);
    void OnSetComboDirectKey(const std::vector<int>& keys);
    void OnSetConfirmCombo(bool comboSuccess);
    void OnStartSuperComboMode(bool on);
    void OnFinishComboMode();
    void OnKongFuHolderDead() { OnFinishComboMode(); }

    engine::Handle<engine::Entity> root;
    std::vector<engine::Handle<engine::Entity>> superComboRoots;
    std::vector<engine::Handle<engine::Image>> comboKeyImgs;
    engine::Handle<engine::Image> confirmImg;
    std::vector<engine::AssetRef<engine::Sprite>> comboSprites;  // by key: up, down, left, right

private:
    void ShowSuperCombo(bool on);
    std::vector<engine::Subscription> subs_;
};

}  // namespace game
