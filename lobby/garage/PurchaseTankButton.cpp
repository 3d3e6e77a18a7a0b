/*
 * Maps the current tank's unlock route to a panel and to the action behind it. OnPropertyChanged
 * picks the panel and leaves the route in unlockType and amount; OnClick then acts on those two
 * fields without reading the table again. The drawing and the click each have their own list of
 * routes, so a new route has to be added to both. Purchases and condition unlocks go through a
 * question first and end in a request to a server module, and ownership is not changed here.
 */
#include "lobby/garage/PurchaseTankButton.h"

#include "account/modules/NetStoreModule.h"
#include "account/modules/NetTankInfoModule.h"
#include "data/store/PlayerData.h"
#include "data/store/PlayerDataClass.h"
#include "data/tables/TableReader.h"
#include "data/tables/TableRows.h"
#include "data/tables/ValueAlgorithmCommon.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/tools/STool.h"
#include "framework/ui/AlertView.h"
#include "framework/ui/BaseViewControlCenter.h"
#include "framework/ui/Localization.h"
#include "framework/ui/SpritePoolController.h"
#include "framework/ui/UILocalize.h"
#include "lobby/garage/ShowSingleTankController.h"
#include "lobby/home/HomeSceneController.h"

namespace game {
namespace {

// An unset or destroyed root is skipped, so a layout may leave parts out.
void SetRootActive(const engine::Handle<engine::Entity>& e, bool on) {
    if (engine::Entity* entity = e.get()) entity->SetActive(on);
}

// "{0}" and "{1}" of a fixed text filled in.
std::string Fill(std::string text, const std::string& a, const std::string& b) {
    // Each placeholder is replaced once, at its first occurrence. With "500" and "X", "{0} for
    // {1}" becomes "500 for X". A text lacking a placeholder passes unchanged.
    if (const size_t at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, a);
    if (const size_t at = text.find("{1}"); at != std::string::npos) text.replace(at, 3, b);
    return text;
}

// One way of getting a tank through the store view: the unlock_type it matches, the icon's sprite
// name, the localisation key of its label, and whether the icon is tinted white or black.
struct StoreRoute {
    const char* type;
    const char* sprite;
    const char* key;
    bool white;
};
// OnClick names the same four types by hand to open the store, so an entry added here needs its
// twin there or its panel will not react.
constexpr StoreRoute kStoreRoutes[] = {
    {"normal_gift_box", "normal_gift_box", "UnlockInNormalGiftBox", true},
    {"battle_gift_box", "battle_gift_box", "UnlockInBattleGiftBox", true},
    {"royal_gift_box", "royal_gift_box", "UnlockInRoyalGiftBox", true},
    {"store", "store", "UnlockInStore", false},
};

}  // namespace

int PurchaseTankButton::GetUnlockTypeAndAmount(engine::World& world, TankType tankType, std::string& costType) {
    const TankPropertiesTableData* row = Tables::In(world).TankPropertiesRow(static_cast<int>(tankType));
    costType = row ? row->unlock_type : std::string();
    return row ? row->unlock_amount : 0;
}

void PurchaseTankButton::OnEnable() {
    // Another tank on display means another route, even though the player's own data has not
    // changed, so the listener's push alone would not be enough.
    changed_ = ShowSingleTankController::onTankChanged(entity().world()).Subscribe([this] { Refresh(); });
    // Before the first start the listener's own start step draws it.
    if (listenedState) Refresh();
}

// Stops redraws while hidden; OnEnable subscribes again and refreshes.
void PurchaseTankButton::OnDisable() { changed_ = {}; }

// The two roots exclude each other: either the unlock panel or the shell button is up.
void PurchaseTankButton::ShowPanel(bool panel) {
    SetRootActive(purchaseTankButtonRoot, panel);
    SetRootActive(shellButtonRoot, !panel);
}

// Switches on the one root that equals sub and switches the other two off. A null sub matches none
// of them, so all three are hidden.
void PurchaseTankButton::ShowSub(engine::Entity* sub) {
    for (const auto* root : {&purchaseRoot, &conditionUnlockRoot, &getInShopRoot})
        if (engine::Entity* e = root->get()) e->SetActive(e == sub);
}

void PurchaseTankButton::OnPropertyChanged(const JsonValue&) {
    engine::World& world = entity().world();
    const TankType t = ShowSingleTankController::currentTankType(world);
    // Ownership is asked of the store for the tank on display; the pushed value itself is not
    // used.
    if (Store().IfHasTank(t)) {
        ShowPanel(false);
        return;
    }
    // Both fields are filled from the same row and kept, because OnClick charges, checks and
    // routes by them.
    amount = GetUnlockTypeAndAmount(world, t, unlockType);
    // Opened before the route is known; the unknown route at the end closes it again.
    ShowPanel(true);
    if (unlockType == "coin" || unlockType == "cube") {
        ShowSub(purchaseRoot.get());
        // The currency's name doubles as the name of its sprite, so a new currency needs a sprite
        // called the same.
        if (engine::Image* icon = costTypeImage.get()) icon->SetSprite(SpritePoolController::GetSprite(unlockType));
        if (engine::Text* price = priceText.get()) price->SetText(std::to_string(amount));
        return;
    }
    for (const StoreRoute& route : kStoreRoutes) {
        if (unlockType != route.type) continue;
        ShowSub(getInShopRoot.get());
        if (engine::Image* icon = getInShopImage.get()) {
            icon->SetSprite(SpritePoolController::GetSprite(route.sprite));
            engine::Color c = route.white ? engine::Color::white : engine::Color::black;
            // Only the tint is replaced; the icon keeps the alpha it already has.
            c.a = icon->color().a;
            icon->SetColor(c);
        }
        if (UILocalize* text = getInShopLocalize.get()) text->SetKey(route.key);
        // Leaves the method, since a route found in the table must not fall through to the
        // condition texts.
        return;
    }
    std::string condition;
    if (unlockType == "finish_level") condition = Localization::Get("UnlockAfterFinishLevel");
    else if (unlockType == "condition") condition = "条件解锁";
    else if (unlockType == "new_player") condition = "新手礼物解锁";
    else if (unlockType == "code") condition = "兑换码解锁";
    else {
        // A route this client does not know: the tank reads as owned here.
        ShowPanel(false);
        return;
    }
    // The four routes left share one panel and differ only in its text.
    ShowSub(conditionUnlockRoot.get());
    if (engine::Text* text = conditionText.get()) text->SetText(condition);
}

// Follows the route stored by the last draw. The new_player and code routes have no branch here,
// so a click on them does nothing: their panel is information only.
void PurchaseTankButton::OnClick() {
    engine::World& world = entity().world();
    const PlayerDataClass* player = Store().MainData();
    if (unlockType == "coin" || unlockType == "cube") {
        const bool coin = unlockType == "coin";
        // Without player data the balance counts as 0, so any positive price is refused.
        const int held = player ? (coin ? player->coin() : player->cube()) : 0;
        // An exact balance is enough: 500 held against a price of 500 goes on to the question, 499
        // gets the alert.
        if (held < amount) {
            AlertView::ShowAlertViewByLocalizeKey(coin ? "Alt_NoEnoughCoin" : "Alt_NoEnoughCube");
            return;
        }
        const TankType shown = ShowSingleTankController::currentTankType(world);
        const std::string name = Localization::Get(TankTypeName(shown));
        AlertView::ShowQueryView(Fill(coin ? kCoinQuery : kCubeQuery, std::to_string(amount), name),
                                 ViewCallback<bool>(this, [this](bool confirmed) {
                                     // Declining ends here, and no request is sent.
                                     if (!confirmed) return;
                                     engine::World& w = entity().world();
                                     // The tank current when the player confirms.
                                     if (NetStoreModule* store = NetStoreModule::Singleton(w))
                                         store->RequestPurchaseTank(ShowSingleTankController::currentTankType(w));
                                 }));
        return;
    }
    if (unlockType == "normal_gift_box" || unlockType == "battle_gift_box" || unlockType == "royal_gift_box" ||
        unlockType == "store") {
        OpenStore();
        return;
    }
    if (unlockType == "finish_level") {
        // Takes the player towards the single-player levels, where this route is earned.
        if (HomeSceneController* home = HomeSceneController::instance()) home->GoToStartStandAloneGameView();
        return;
    }
    if (unlockType == "condition") {
        const TankType t = ShowSingleTankController::currentTankType(world);
        // The text has two uses: when ok is false it is the message shown as an alert, when ok is
        // true it is the question to confirm. The type t is captured, so the request concerns the
        // tank the question was about even if another has become current.
        const auto [ok, text] = ValueAlgorithmCommon::UnlockTankByCondition(Store(), t, amount);
        if (!ok) {
            AlertView::ShowAlertView(text);
            return;
        }
        AlertView::ShowQueryView(text,
                                 ViewCallback<bool>(this,
                                                    [this, t](bool confirmed) {
                                                        if (!confirmed) return;
                                                        if (auto* m = NetTankInfoModule::Singleton(entity().world()))
                                                            m->RequestUnlockTankOnCondition(t);
                                                    }),
                                 engine::TextAnchor::MiddleLeft);
    }
}

void PurchaseTankButton::OpenStore() {
    HomeSceneController* home = HomeSceneController::instance();
    BaseViewControlCenter* centre = home ? home->canvas3D.get() : nullptr;
    // All three must exist, the home controller, its canvas centre and the store view; otherwise
    // the click is dropped without a message.
    if (centre && home->storeView.get()) centre->ShowTargetView(home->storeView.get(), true);
}

void RegisterPurchaseTankButtonTypes() {
    // unlockType and amount are not registered, as each draw of a locked tank fills them from the
    // table.
    engine::ComponentRegistry::Register<PurchaseTankButton>("PurchaseTankButton")
        .Field("purchaseTankButtonRoot", &PurchaseTankButton::purchaseTankButtonRoot)
        .Field("shellButtonRoot", &PurchaseTankButton::shellButtonRoot)
        .Field("purchaseRoot", &PurchaseTankButton::purchaseRoot)
        .Field("priceText", &PurchaseTankButton::priceText)
        .Field("costTypeImage", &PurchaseTankButton::costTypeImage)
        .Field("conditionUnlockRoot", &PurchaseTankButton::conditionUnlockRoot)
        .Field("conditionText", &PurchaseTankButton::conditionText)
        .Field("getInShopRoot", &PurchaseTankButton::getInShopRoot)
        .Field("getInShopImage", &PurchaseTankButton::getInShopImage)
        .Field("getInShopLocalize", &PurchaseTankButton::getInShopLocalize);
}

}  // namespace game
