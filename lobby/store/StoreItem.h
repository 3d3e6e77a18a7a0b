#pragma once
// One store row, bound to a row of the StoreItems table by the template's
// table id and bought through the store module (1321). A row that can be
// bought once shows itself owned, by the player-document key of its item
// id, and refuses a second purchase on the device; a row whose first
// purchase is doubled shows its badges while that key reads 0. The row never
// weighs the player's balance against the price: the server decides.
//
// AutoPromoteStoreItem is the same row outside the store, with an item id
// fixed on its template; StoreItemRateButton shows an item's contents.
#include <memory>
#include <string>
#include <vector>

#include "data/tables/TableRows.h"
#include "data/widgets/BasePlayerInfoListener.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/ui/EventData.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "framework/core/TEngineBehaviour.h"
#include "framework/ui/ClickBinding.h"

namespace game {

class UILocalize;

class StoreItem : public TEngineBehaviour {
public:
    static constexpr const char* kOwnedKey = "Store_AlreadyOwned";
    static constexpr const char* kAmountCaption = "选择数量";
    static constexpr int kMaxAmount = 100;

    virtual std::string ItemID() const { return itemID; }
    virtual void SetItemID(std::string id) { itemID = std::move(id); }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    virtual void Init();
    virtual void OnClick();
    virtual void CheckIfOwned();

    // The table row under tableID; null while it is below 0 or the table lacks it.
    std::shared_ptr<const StoreItemsTableData> TableRow() const;

    // template data
    int tableID = -1;
    bool canModifyAmount = false;
    engine::Handle<engine::Text> getCountText;
    engine::Handle<engine::Text> costCountText;
    engine::Handle<engine::Image> costTypeImage;
    std::vector<engine::Handle<engine::Entity>> firstTimeDoubleTexts;
    engine::Handle<engine::Text> extraCoinText;
    engine::Handle<engine::Text> extraDiamondText;
    engine::Handle<engine::Text> extraCubeText;
    engine::Handle<engine::Text> extraCommonComponentText;
    engine::Handle<UILocalize> localize;
    engine::Handle<engine::Button> button;  // bound to OnClick; the entity's own when unset

    // state
    std::string itemID;
    bool limitOnceSetted = false;
    bool firstTimeDoubleSetted = false;
    bool alreadyOwned = false;

protected:
    void Purchase(int amount);

private:
    void ApplyBadges(const BasePlayerInfoListener::JsonValue& value);

    std::string limitOnceKey_, firstTimeDoubleKey_;
    engine::Subscription limitOnce_, firstTimeDouble_;
    ClickBinding click_;
};

class AutoPromoteStoreItem : public StoreItem {
public:
    std::string ItemID() const override { return fixedItemID; }
    void SetItemID(std::string) override {}

    void Start() override;
    void OnDestroy() override;
    void CheckIfOwned() override;

    std::string fixedItemID;
    engine::Handle<engine::Button> purchaseButton;
    std::vector<engine::Handle<engine::Entity>> buttonTexts;
    engine::Handle<engine::Entity> alreadyGotText;

private:
    engine::Subscription tableRefresh_;
};

class StoreItemRateButton : public TEngineBehaviour, public engine::IPointerClickHandler {
public:
    // Appends each entry of an object as its localized key, " : " and its
    // value's text; anything but an object adds nothing.
    void InitWithJson(const BasePlayerInfoListener::JsonValue& document);
    void OnPointerClick(engine::PointerEventData&) override { OnClick(); }
    void OnClick();

    std::string rateContent;
};

}  // namespace game
