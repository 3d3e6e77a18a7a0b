#pragma once
// The store of the home scene: a camera-anchored view with a coin, a cube, a
// diamond and a gift-box tab, one shown at a time. Each tab holds rows bound
// to rows of the StoreItems table; the view initialises every row when it is
// first activated and again whenever the table sync replaces the table.
//
// StoreSubView is one row tab; its scroll area only scrolls while the tab
// stands still (not during its own or the store's opening tween).
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "framework/ui/BaseView.h"
#include "framework/ui/ClickBinding.h"
#include "lobby/views/AdvanceView.h"

namespace engine {
class World;
}

namespace game {

class GiftBoxView;
class StoreItem;

class StoreSubView : public BaseView {
public:
    void PresentView(bool present) override;
    using BaseView::PresentView;
    void PresentViewImmediatly(bool present) override;
    void OnTweenFinished(bool forward) override;
    void OnEnable() override;
    void OnDisable() override;

    engine::Handle<engine::ScrollRect> scrollRect;

private:
    void SetScrolling(bool on);
    engine::Subscription storeFinished_;
};

class StoreView : public AdvanceView {
public:
    // Raised when the store's opening tween has ended (per world).
    static engine::Event<>& onViewFinished(engine::World& world);

    void ShowCoinItems();
    void ShowCubeItems();
    void ShowDiamondItems();
    void ShowGiftBoxItems();
    // Every row, in the order the store initialises them.
    void InitItems();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnTweenFinished(bool forward) override;

    // template data
    engine::Handle<StoreSubView> coinItemView;
    engine::Handle<StoreSubView> cubeItemView;
    engine::Handle<StoreSubView> diamondItemView;
    engine::Handle<BaseView> giftItemView;
    engine::Handle<GiftBoxView> giftBoxView;
    std::vector<engine::Handle<StoreItem>> coinItems;
    std::vector<engine::Handle<StoreItem>> cubeItems;
    std::vector<engine::Handle<StoreItem>> diamondItems;
    engine::Handle<StoreItem> normalGiftBoxButton;
    engine::Handle<StoreItem> royalGiftBoxButton;
    // the tab buttons, bound to the four operations above
    engine::Handle<engine::Button> coinTabButton;
    engine::Handle<engine::Button> cubeTabButton;
    engine::Handle<engine::Button> diamondTabButton;
    engine::Handle<engine::Button> giftTabButton;

    engine::Handle<BaseView> currentShowedView;  // none until the first switch

private:
    void ShowTab(BaseView* tab);

    engine::Subscription tableRefresh_;
    ClickBinding coinTab_, cubeTab_, diamondTab_, giftTab_;
};

}  // namespace game
