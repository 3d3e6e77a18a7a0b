/*
 * Fills a row of gift cells from the sign-in table and marks each as obtained, claimable or still
 * to come. The state rests on two values: np_gift_num in the record, compared with each cell's
 * index, and hasGot, which tells whether today's gift is already taken. The controller recomputes
 * hasGot on enabling, when np_gift_date changes and on a timer, then passes it to the cells. A
 * click on the claimable cell asks NetNewPlayerGiftModule for the gift.
 */
#include "lobby/rewards/NewPlayerGiftController.h"

#include "account/modules/NetSignRewardModule.h"
#include "data/store/PlayerData.h"
#include "data/store/PlayerDataClass.h"
#include "data/tables/TableReader.h"
#include "data/tables/TableRows.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/tools/STool.h"
#include "framework/ui/Localization.h"
#include "framework/ui/SpritePoolController.h"
#include "framework/ui/UILocalize.h"

namespace game {

void NewPlayerGiftCell::Awake() {
    TEngineBehaviour::Awake();
    if (auto* b = entity().GetComponent<engine::Button>()) click_.Bind(b, [this] { OnClick(); });
}

void NewPlayerGiftCell::Refresh(bool hasGot) {
    const PlayerDataClass* record = PlayerData::In(entity().world()).MainData();
    const int claimed = record ? record->np_gift_num() : 0;
    UILocalize* label = gotLocalize.get();
    // With 3 gifts claimed, cells 0 to 2 read "Obtained". Cell 3 reads "ClickToGet" if today's
    // gift is still open, otherwise its label is hidden like those of the later cells.
    if (index < claimed) {
        got = true;
        if (engine::Image* bg = gotBG.get()) bg->entity().SetActive(true);
        if (label) {
            label->entity().SetActive(true);
            label->SetKey("Obtained");
        }
    } else if (index == claimed && !hasGot) {
        if (label) {
            label->entity().SetActive(true);
            label->SetKey("ClickToGet");
        }
    } else if (label) {
        label->entity().SetActive(false);
    }
}

void NewPlayerGiftCell::OnClick() {
    if (got) return;
    engine::World& world = entity().world();
    const PlayerDataClass* record = PlayerData::In(world).MainData();
    // Gifts go strictly in order, so only the cell right after the claimed ones may send the
    // request.
    if (!record || index != record->np_gift_num()) return;
    // The module itself sends nothing when today's gift is claimed or all are.
    if (NetNewPlayerGiftModule* module = NetNewPlayerGiftModule::Singleton(world)) module->RequestGetTodayItem();
}

void NewPlayerGiftController::FillCells() {
    Tables& tables = Tables::In(entity().world());
    for (size_t i = 0; i < cells.size(); ++i) {
        NewPlayerGiftCell* cell = cells[i].get();
        if (!cell) continue;
        // Set before the row is looked up, because Refresh and OnClick compare the index even for
        // a cell without a table row. It replaces any index given by the template.
        cell->index = static_cast<int>(i);
        const SignInNewPlayerRewardTableData* row = tables.SignInNewPlayerRewardRow(cell->index);
        if (!row) continue;
        const bool currency = row->get_type == "currency";
        // A row of another type leaves the cell's picture and text as the template has them.
        if (!currency && row->get_type != "tank" && row->get_type != "shell" && row->get_type != "gift_box") continue;
        if (engine::Image* image = cell->image.get())
            image->SetSprite(SpritePoolController::GetNewPlayerGiftImg(row->content));
        // A currency row of 50 reads "x50"; the other types show the localized name of their
        // content.
        if (engine::Text* text = cell->content.get())
            text->SetText(currency ? "x" + std::to_string(row->count) : Localization::Get(row->content));
    }
}

// Returns whether hasGot flipped, not whether the gift was taken. Without a record today's gift
// counts as not taken.
bool NewPlayerGiftController::CheckHasGot() {
    const PlayerDataClass* record = PlayerData::In(entity().world()).MainData();
    const bool now = record && STool::IsNewDate(record->np_gift_date(), record->time_zone()) == DateDifState::None;
    const bool changed = now != hasGot;
    hasGot = now;
    return changed;
}

void NewPlayerGiftController::RefreshCells() {
    for (const auto& c : cells)
        if (NewPlayerGiftCell* cell = c.get()) cell->Refresh(hasGot);
}

void NewPlayerGiftController::OnEnable() {
    // The order matters: FillCells assigns the indexes and CheckHasGot the flag that RefreshCells
    // then uses. The result of CheckHasGot is ignored, since the cells must be drawn on enabling
    // in any case.
    FillCells();
    CheckHasGot();
    RefreshCells();
    if (dateListened_) return;
    const engine::Handle<NewPlayerGiftController> self(this);
    dateSub_ = PlayerData::In(entity().world()).AddListenerInternal("np_gift_date", [self](const auto&) {
        if (!self) return;
        self->CheckHasGot();
        // Redraws even if hasGot did not flip, because np_gift_num may have moved along with the
        // date.
        self->RefreshCells();
    });
    dateListened_ = true;
}

void NewPlayerGiftController::OnDisable() {
    // Listening lasts only while enabled; changes missed in between are picked up by the full
    // refresh in OnEnable.
    if (!dateListened_) return;
    PlayerData::In(entity().world()).RemoveListenerInternal("np_gift_date", dateSub_);
    dateListened_ = false;
}

// A new day in the player's time zone changes no record key, so the date is polled every
// REFRESH_INTERVAL to reopen the claim; cells are redrawn only on a flip.
void NewPlayerGiftController::Update() {
    t -= engine::Time::deltaTime();
    if (t > 0) return;
    t = REFRESH_INTERVAL;
    if (CheckHasGot()) RefreshCells();
}

void RegisterNewPlayerGiftControllerTypes() {
    engine::ComponentRegistry::Register<NewPlayerGiftCell>("NewPlayerGiftCell")
        .Field("image", &NewPlayerGiftCell::image)
        .Field("content", &NewPlayerGiftCell::content)
        .Field("gotLocalize", &NewPlayerGiftCell::gotLocalize)
        .Field("gotBG", &NewPlayerGiftCell::gotBG)
        .Field("index", &NewPlayerGiftCell::index);
    engine::ComponentRegistry::Register<NewPlayerGiftController>("NewPlayerGiftController")
        .Field("cells", &NewPlayerGiftController::cells);
}

}  // namespace game
