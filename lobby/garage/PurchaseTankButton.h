#pragma once
// The button under the garage's current tank that tells how a locked tank
// is obtained and takes the player there: bought for coins or cubes, found
// in a gift box or the store, earned in a level or by a condition, given as
// a new-player gift or for a code. The route is the tank's TankProperties
// row; an owned tank (or a route the client does not know) gives way to the
// garage's shell button. A click sends at most a request; the panel changes
// when the server pushes the player's tanks.
#include <string>

#include "data/widgets/BasePlayerInfoListener.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/ui/EventData.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "vocab/TankType.h"

namespace engine {
class Entity;
}

namespace game {

class UILocalize;

class PurchaseTankButton : public BasePlayerInfoListener, public engine::IPointerClickHandler {
public:
    static constexpr const char* kCoinQuery = "确定花费{0}金币购买{1}？";
    static constexpr const char* kCubeQuery = "确定花费{0}魔方购买{1}？";

    std::string PropertyName() const override { return "tank"; }
    void OnPropertyChanged(const JsonValue& n) override;
    void OnPointerClick(engine::PointerEventData&) override { OnClick(); }
    void OnClick();
    // The row's unlock_amount, with its unlock_type through costType; 0 and
    // the empty text for a tank without a row.
    static int GetUnlockTypeAndAmount(engine::World& world, TankType tankType, std::string& costType);

    void OnEnable() override;
    void OnDisable() override;

    engine::Handle<engine::Entity> purchaseTankButtonRoot;
    engine::Handle<engine::Entity> shellButtonRoot;
    engine::Handle<engine::Entity> purchaseRoot;
    engine::Handle<engine::Text> priceText;
    engine::Handle<engine::Image> costTypeImage;
    engine::Handle<engine::Entity> conditionUnlockRoot;
    engine::Handle<engine::Text> conditionText;
    engine::Handle<engine::Entity> getInShopRoot;
    engine::Handle<engine::Image> getInShopImage;
    engine::Handle<UILocalize> getInShopLocalize;

    std::string unlockType;
    int amount = 0;

private:
    void ShowPanel(bool panel);
    void ShowSub(engine::Entity* sub);
    void OpenStore();
    engine::Subscription changed_;
};

}  // namespace game
