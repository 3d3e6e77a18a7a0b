/*
 * Runs the store's four tabs and keeps scrolling off while anything moves. Each tab button leads
 * through its Show call to ShowTab, which presents one tab and dismisses the rest. When the
 * store's own opening tween ends, StoreView raises onViewFinished, and each enabled StoreSubView
 * answers by turning its scrolling on. A tab opened later gets its scrolling from its own
 * OnTweenFinished instead.
 */
#include "lobby/store/StoreView.h"

#include "data/tables/TableReader.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/core/WorldLocal.h"
#include "engine/scene/ComponentRegistry.h"
#include "lobby/store/GiftBoxView.h"
#include "lobby/store/StoreItem.h"

namespace game {

// ---------------------------------------------------------------- tab

void StoreSubView::SetScrolling(bool on) {
    if (engine::ScrollRect* scroll = scrollRect.get()) scroll->SetEnabled(on);
}

void StoreSubView::OnEnable() {
    SetScrolling(false);
    // Held only while the tab is enabled: OnDisable drops it, so a disabled tab does not react
    // when the store finishes opening.
    storeFinished_ = StoreView::onViewFinished(entity().world()).Subscribe([this] { SetScrolling(true); });
}

void StoreSubView::OnDisable() { storeFinished_ = {}; }

void StoreSubView::PresentView(bool present) {
    // Closing stops the scrolling before the tween begins. Opening leaves it alone, because
    // OnTweenFinished(true) turns it on at the end.
    if (!present) SetScrolling(false);
    BaseView::PresentView(present);
}

void StoreSubView::PresentViewImmediatly(bool present) {
    if (!present) SetScrolling(false);
    BaseView::PresentViewImmediatly(present);
}

void StoreSubView::OnTweenFinished(bool forward) {
    // Taken before the base call, so that if the tab is destroyed during that call the handle
    // tests false and no member is touched afterwards.
    const engine::Handle<StoreSubView> self(this);
    BaseView::OnTweenFinished(forward);
    if (self) SetScrolling(forward);
}

// ---------------------------------------------------------------- store

engine::Event<>& StoreView::onViewFinished(engine::World& world) {
    return engine::WorldLocal<engine::Event<>, StoreView>::In(world);
}

void StoreView::Awake() {
    coinTab_.Bind(coinTabButton.get(), [this] { ShowCoinItems(); });
    cubeTab_.Bind(cubeTabButton.get(), [this] { ShowCubeItems(); });
    diamondTab_.Bind(diamondTabButton.get(), [this] { ShowDiamondItems(); });
    giftTab_.Bind(giftTabButton.get(), [this] { ShowGiftBoxItems(); });
}

void StoreView::Start() {
    InitItems();
    tableRefresh_ = Tables::In(entity().world()).onStoreItemsTableRefresh().Subscribe([this] { InitItems(); });
}

void StoreView::OnDestroy() { tableRefresh_ = {}; }

void StoreView::InitItems() {
    const auto init = [](const engine::Handle<StoreItem>& item) {
        if (StoreItem* row = item.get()) row->Init();
    };
    for (const auto& item : cubeItems) init(item);
    for (const auto& item : coinItems) init(item);
    for (const auto& item : diamondItems) init(item);
    init(normalGiftBoxButton);
    init(royalGiftBoxButton);
}

void StoreView::OnTweenFinished(bool forward) {
    const engine::Handle<StoreView> self(this);
    AdvanceView::OnTweenFinished(forward);
    // A closing tween ends with forward false and raises nothing, so tabs start to scroll only
    // after an opening.
    if (self && forward) onViewFinished(entity().world()).Invoke();
}

void StoreView::ShowTab(BaseView* tab) {
    // A second click on the shown tab's button, or a tab whose handle is empty, changes nothing.
    if (!tab || tab == currentShowedView.get()) return;
    // Recorded before anything is presented, so a nested call for the same tab returns at the
    // check above.
    currentShowedView = tab;
    const engine::Handle<StoreView> self(this);
    tab->PresentView(true);
    // All other tabs are told to close, not just the previous one: before the first switch
    // currentShowedView is empty and could not name a tab that is already open.
    for (BaseView* other : {static_cast<BaseView*>(coinItemView.get()), static_cast<BaseView*>(cubeItemView.get()),
                            static_cast<BaseView*>(diamondItemView.get()), giftItemView.get()})
        if (self && other && other != tab) other->PresentView(false);
}

void StoreView::ShowCoinItems() { ShowTab(coinItemView.get()); }
void StoreView::ShowCubeItems() { ShowTab(cubeItemView.get()); }
void StoreView::ShowDiamondItems() { ShowTab(diamondItemView.get()); }
void StoreView::ShowGiftBoxItems() { ShowTab(giftItemView.get()); }

void RegisterStoreViewTypes() {
    AdvanceView::RegisterType<StoreView>("StoreView")
        .Field("coinItemView", &StoreView::coinItemView)
        .Field("cubeItemView", &StoreView::cubeItemView)
        .Field("diamondItemView", &StoreView::diamondItemView)
        .Field("giftItemView", &StoreView::giftItemView)
        .Field("giftBoxView", &StoreView::giftBoxView)
        .Field("coinItems", &StoreView::coinItems)
        .Field("cubeItems", &StoreView::cubeItems)
        .Field("diamondItems", &StoreView::diamondItems)
        .Field("normalGiftBoxButton", &StoreView::normalGiftBoxButton)
        .Field("royalGiftBoxButton", &StoreView::royalGiftBoxButton)
        .Field("coinTabButton", &StoreView::coinTabButton)
        .Field("cubeTabButton", &StoreView::cubeTabButton)
        .Field("diamondTabButton", &StoreView::diamondTabButton)
        .Field("giftTabButton", &StoreView::giftTabButton);
    BaseView::RegisterType<StoreSubView>("StoreSubView").Field("scrollRect", &StoreSubView::scrollRect);
}

}  // namespace game
