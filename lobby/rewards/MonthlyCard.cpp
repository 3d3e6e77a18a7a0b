/*
 * Shows the card entry from the held count and the claim pop-up from that count together with the
 * last claim date. Both handlers ignore the pushed value and read the whole record, so a missing
 * record looks the same as holding no card.
 */
#include "lobby/rewards/MonthlyCard.h"

#include "account/modules/NetStoreModule.h"
#include "data/store/PlayerData.h"
#include "data/store/PlayerDataClass.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/tools/STool.h"
#include "framework/ui/UILocalize.h"

namespace game {

void MonthlyCardButton::OnPropertyChanged(const JsonValue&) {
    const PlayerDataClass* record = Store().MainData();
    if (engine::Entity* entry = button.get()) entry->SetActive(record && record->month_card_count() > 0);
}

void MonthlyCardController::Awake() {
    BasePlayerInfoListener::Awake();
    // The handle names an entity, not a button; if it carries no Button component, no click is
    // bound.
    if (engine::Entity* e = getButton.get())
        if (auto* b = e->GetComponent<engine::Button>()) click_.Bind(b, [this] { OnGotBonusButtonClick(); });
}

void MonthlyCardController::OnPropertyChanged(const JsonValue&) {
    const PlayerDataClass* record = Store().MainData();
    bool claimable = false;
    const char* key = "CubeCard_Expired";
    if (record && record->month_card_count() > 0) {
        // Claimable means the last claim fell on another day in the player's time zone. A held
        // card already claimed today hides the button and says so; a count of 0 keeps the
        // "expired" key set above.
        claimable = STool::IsNewDate(record->month_card_date(), record->time_zone()) != DateDifState::None;
        key = claimable ? "CubeCard_ClickToGet" : "CubeCard_AlreadyGotToday";
    }
    if (engine::Entity* b = getButton.get()) b->SetActive(claimable);
    if (UILocalize* label = contentLocalize.get()) label->SetKey(key);
}

void MonthlyCardController::OnGotBonusButtonClick() {
    // Nothing changes locally, so the claim button stays until a new month_card_date runs
    // OnPropertyChanged again.
    if (NetStoreModule* store = NetStoreModule::Singleton(entity().world())) store->RequestGetMonthlyCardContent();
}

void RegisterMonthlyCardTypes() {
    engine::ComponentRegistry::Register<MonthlyCardButton>("MonthlyCardButton")
        .Field("button", &MonthlyCardButton::button);
    engine::ComponentRegistry::Register<MonthlyCardController>("MonthlyCardController")
        .Field("getButton", &MonthlyCardController::getButton)
        .Field("contentLocalize", &MonthlyCardController::contentLocalize);
}

}  // namespace game
