/*
 * Fills a store row from its table data, keeps its owned state and bonus badges in step with the
 * player's data, and turns clicks into purchase requests. Init does the filling and may run
 * repeatedly: texts are written again, while each listener is added once. The listeners lead to
 * CheckIfOwned and ApplyBadges; the first sets alreadyOwned, which OnClick consults before
 * Purchase sends anything. The promoted variant reuses this path with its own id and runs Init
 * itself, at its start and after each table refresh.
 */
#include "lobby/store/StoreItem.h"

#include <charconv>

#include "account/modules/NetStoreModule.h"
#include "data/store/PlayerData.h"
#include "data/tables/TableReader.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/ui/AlertView.h"
#include "framework/ui/ChooseAmountView.h"
#include "framework/ui/Localization.h"
#include "framework/ui/SpritePoolController.h"
#include "framework/ui/UILocalize.h"

namespace game {
namespace {

using JsonValue = BasePlayerInfoListener::JsonValue;

// An unset or destroyed text is skipped, so a template may leave out the ones it does not show.
void SetText(const engine::Handle<engine::Text>& text, const std::string& value) {
    if (engine::Text* t = text.get()) t->SetText(value);
}

// Only a positive extra replaces the template's text.
void SetExtra(const engine::Handle<engine::Text>& text, const char* sign, int value) {
    if (value > 0) SetText(text, sign + std::to_string(value));
}

// 0 for an absent or non-integer value.
int64_t IntOfText(const JsonValue& value) {
    // The whole text must be a number: "12" gives 12, but "12a" gives 0 because parsing stops
    // before the end, and so does a value too large for 64 bits.
    const std::string text = BasePlayerInfoText::TextOf(value);
    int64_t n = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), n);
    return r.ec == std::errc() && r.ptr == text.data() + text.size() ? n : 0;
}

}  // namespace

// The shared pointer keeps the row alive for the caller even if the table lets go of it meanwhile.
std::shared_ptr<const StoreItemsTableData> StoreItem::TableRow() const {
    if (tableID < 0) return nullptr;
    return Tables::In(entity().world()).StoreItemsRowShared(tableID);
}

void StoreItem::Awake() {
    engine::Button* target = button.get() ? button.get() : GetComponent<engine::Button>();
    click_.Bind(target, [this] { OnClick(); });
}

// Leaves the row unfilled: a plain StoreItem shows its table data only once something else calls
// Init.
void StoreItem::Start() {}

void StoreItem::OnDestroy() {
    PlayerData& store = PlayerData::In(entity().world());
    // Removal uses the key saved at registration, not the present item id, which a later Init may
    // have changed.
    if (limitOnceSetted) store.RemoveListenerInternal(limitOnceKey_, limitOnce_);
    if (firstTimeDoubleSetted) store.RemoveListenerInternal(firstTimeDoubleKey_, firstTimeDouble_);
}

void StoreItem::Init() {
    const auto row = TableRow();
    // Without a row nothing is touched, so a call made too early does no harm and a later one can
    // still fill the row.
    if (!row) return;
    // Has to precede the ItemID call below, which reads the id back for the badge key.
    SetItemID(row->item_id);
    SetText(getCountText, std::to_string(row->get_count));
    SetText(costCountText, std::to_string(row->cost_count));
    // Any other cost type keeps the template's picture.
    if (row->cost_type == "coin" || row->cost_type == "cube" || row->cost_type == "diamond")
        if (engine::Image* image = costTypeImage.get())
            image->SetSprite(SpritePoolController::GetSprite(row->cost_type));
    PlayerData& store = PlayerData::In(entity().world());
    // The listeners hold a handle instead of this, so a call that comes after the row is gone
    // finds null and does nothing.
    const engine::Handle<StoreItem> self(this);
    if (row->limit_once) {
        if (!limitOnceSetted) {
            limitOnceSetted = true;
            limitOnceKey_ = row->item_id;
            limitOnce_ = store.AddListenerInternal(limitOnceKey_, [self](const JsonValue&) {
                if (StoreItem* item = self.get()) item->CheckIfOwned();
            });
        }
        // Reads the value already stored instead of waiting for a change. The call is virtual, so
        // a promoted row updates its button here too.
        CheckIfOwned();
    }
    if (!row->first_time_double) {
        for (const auto& badge : firstTimeDoubleTexts)
            if (engine::Entity* e = badge.get()) e->SetActive(false);
    } else if (!firstTimeDoubleSetted) {
        firstTimeDoubleSetted = true;
        // For a promoted row this is the template's fixed id, whereas the limit-once key above is
        // the table's item id.
        firstTimeDoubleKey_ = ItemID();
        firstTimeDouble_ = store.AddListenerInternal(firstTimeDoubleKey_, [self](const JsonValue& v) {
            if (StoreItem* item = self.get()) item->ApplyBadges(v);
        });
        ApplyBadges(store.GetValueByKeyInternal(firstTimeDoubleKey_));
    }
    SetExtra(extraCoinText, "×", row->extra_coin);
    SetExtra(extraDiamondText, "×", row->extra_diamond);
    SetExtra(extraCubeText, "x", row->extra_cube);
    SetExtra(extraCommonComponentText, "x", row->extra_com_component);
}

void StoreItem::ApplyBadges(const JsonValue& value) {
    // A missing or unreadable value counts as 0 and shows the badges; "1" hides them.
    const bool doubled = IntOfText(value) == 0;
    for (const auto& badge : firstTimeDoubleTexts)
        if (engine::Entity* e = badge.get()) e->SetActive(doubled);
}

void StoreItem::CheckIfOwned() {
    const auto row = TableRow();
    if (!row || !row->limit_once || alreadyOwned) return;
    const JsonValue value = PlayerData::In(entity().world()).GetValueByKeyInternal(row->item_id);
    const std::string text = BasePlayerInfoText::TextOf(value);
    // Owned means the text "1" or "True" or a JSON true; "2", for instance, does not count.
    // Nothing in this class sets alreadyOwned back to false.
    if (text != "1" && text != "True" && !(value.is_boolean() && value.get<bool>())) return;
    if (UILocalize* label = localize.get()) label->SetKey(kOwnedKey);
    alreadyOwned = true;
}

void StoreItem::OnClick() {
    if (alreadyOwned) {
        AlertView::ShowAlertView(Localization::Get(kOwnedKey));
        return;
    }
    if (!canModifyAmount) {
        Purchase(1);
        return;
    }
    // kMaxAmount is handed to the view; Purchase does not check the amount again.
    ChooseAmountView::ShowView(ViewCallback<int32_t>(this, [this](int32_t amount) { Purchase(amount); }), nullptr,
                               kMaxAmount, kAmountCaption);
}

void StoreItem::Purchase(int amount) {
    const std::string id = ItemID();
    // The id is empty until Init has found a row, and then nothing is sent. No result is awaited
    // here: a limit-once row turns owned when its listener fires.
    if (id.empty()) return;
    if (NetStoreModule* module = NetStoreModule::Singleton(entity().world())) module->RequestPurchaseNew(id, amount);
}

// ---------------------------------------------------------------- promoted row

void AutoPromoteStoreItem::Start() {
    StoreItem::Start();
    // Fills the row from the table as it stands; if the row is still absent, the subscription
    // below tries again at the next refresh.
    Init();
    tableRefresh_ = Tables::In(entity().world()).onStoreItemsTableRefresh().Subscribe([this] { Init(); });
}

void AutoPromoteStoreItem::OnDestroy() {
    // The refresh handler captures this, so it is dropped before the rest of the row is taken
    // down.
    tableRefresh_ = {};
    StoreItem::OnDestroy();
}

void AutoPromoteStoreItem::CheckIfOwned() {
    // The base returns early once the row is owned, but the lines below still run and simply set
    // the same state again.
    StoreItem::CheckIfOwned();
    if (!alreadyOwned) return;
    if (engine::Button* b = purchaseButton.get()) b->SetInteractable(false);
    for (const auto& text : buttonTexts)
        if (engine::Entity* e = text.get()) e->SetActive(false);
    if (engine::Entity* got = alreadyGotText.get()) got->SetActive(true);
}

// ---------------------------------------------------------------- rate text

void StoreItemRateButton::InitWithJson(const JsonValue& document) {
    if (!document.is_object()) return;
    bool first = true;
    for (const auto& [key, value] : document.items()) {
        // The break goes before each entry but the first, so the text does not end in an empty
        // line.
        if (!first) rateContent += "\r\n";
        first = false;
        rateContent += Localization::Get(key) + " : " + BasePlayerInfoText::TextOf(value);
    }
}

void StoreItemRateButton::OnClick() { AlertView::ShowAlertView(rateContent); }

// ---------------------------------------------------------------- registration

namespace {
// Returns the builder so that a derived row can add its own fields to the shared ones.
template <typename T>
engine::ComponentRegistry::Builder<T> RegisterRow(const char* name) {
    auto b = engine::ComponentRegistry::Register<T>(name);
    b.Field("tableID", &StoreItem::tableID)
        .Field("canModifyAmount", &StoreItem::canModifyAmount)
        .Field("getCountText", &StoreItem::getCountText)
        .Field("costCountText", &StoreItem::costCountText)
        .Field("costTypeImage", &StoreItem::costTypeImage)
        .Field("firstTimeDoubleTexts", &StoreItem::firstTimeDoubleTexts)
        .Field("extraCoinText", &StoreItem::extraCoinText)
        .Field("extraDiamondText", &StoreItem::extraDiamondText)
        .Field("extraCubeText", &StoreItem::extraCubeText)
        .Field("extraCommonComponentText", &StoreItem::extraCommonComponentText)
        .Field("localize", &StoreItem::localize)
        .Field("button", &StoreItem::button);
    return b;
}
}  // namespace

void RegisterStoreItemTypes() {
    RegisterRow<StoreItem>("StoreItem");
    // The template's "itemID" goes to fixedItemID, the one that ItemID returns here; SetItemID
    // ignores the table's id, so Init cannot overwrite it.
    RegisterRow<AutoPromoteStoreItem>("AutoPromoteStoreItem")
        .Field("itemID", &AutoPromoteStoreItem::fixedItemID)
        .Field("purchaseButton", &AutoPromoteStoreItem::purchaseButton)
        .Field("buttonTexts", &AutoPromoteStoreItem::buttonTexts)
        .Field("alreadyGotText", &AutoPromoteStoreItem::alreadyGotText);
    engine::ComponentRegistry::Register<StoreItemRateButton>("StoreItemRateButton")
        .Field("rateContent", &StoreItemRateButton::rateContent);
}

}  // namespace game
