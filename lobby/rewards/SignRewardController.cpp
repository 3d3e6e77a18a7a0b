/*
 * Turns the stored sign-in record into two cached values, the signed count and today's state, and
 * draws the calendar from them. CheckNewDate computes both and must run before RefreshUI, which
 * reads them. Enabling, a change of the record's date and the timer in Update all go through that
 * pair. The sign button sends a request and leaves the cached values alone, so ticks move once a
 * later check finds a changed record.
 */
#include "lobby/rewards/SignRewardController.h"

#include <chrono>

#include "account/modules/NetSignRewardModule.h"
#include "data/store/DataFlager.h"
#include "data/store/PlayerData.h"
#include "data/store/PlayerDataClass.h"
#include "data/tables/TableReader.h"
#include "data/tables/TableRows.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/tools/STool.h"
#include "framework/ui/AlertView.h"
#include "framework/ui/BaseViewControlCenter.h"
#include "framework/ui/SpritePoolController.h"
#include "lobby/home/HomeSceneController.h"

namespace game {

void SignRewardController::Awake() {
    TEngineBehaviour::Awake();
    if (engine::Entity* e = rewardButton.get())
        if (auto* b = e->GetComponent<engine::Button>()) click_.Bind(b, [this] { OnGetRewardButtonClick(); });
}

// Cells past the month's end are switched off: in a 30-day month the cell at index 30 is hidden.
// Ticks use the cached count.
void SignRewardController::FillCalendar() {
    using namespace std::chrono;
    const year_month_day today(floor<days>(LocalNow()));
    const int monthDays = STool::GetMonthDaysByYear(static_cast<int>(unsigned(today.month())), int(today.year()));
    Tables& tables = Tables::In(entity().world());
    for (size_t i = 0; i < cells.size(); ++i) {
        SignRewardCell* cell = cells[i].get();
        if (!cell) continue;
        const int index = static_cast<int>(i);
        cell->entity().SetActive(index < monthDays);
        if (index >= monthDays) continue;
        // Rows are looked up by the zero-based cell index; without a row the cell keeps its
        // previous picture and count.
        if (const SignInRewardTableData* row = tables.SignInRewardRow(index)) {
            if (engine::Image* image = cell->image.get())
                image->SetSprite(SpritePoolController::GetDailyGiftImg(row->content));
            if (engine::Text* count = cell->countText.get()) count->SetText(std::to_string(row->count));
        }
        if (engine::Entity* mark = cell->checkMark.get()) mark->SetActive(index < hadSignCount);
    }
}

bool SignRewardController::CheckNewDate() {
    const PlayerDataClass* record = PlayerData::In(entity().world()).MainData();
    int count = 0;
    bool signedToday = false;
    if (record) {
        // Signed 4 times, last yesterday in the same month: count 4, today open. Signed today: the
        // same count, today closed. A new month, or no record, starts at 0 with today open.
        switch (STool::IsNewDate(record->sign_month_date(), record->time_zone())) {
            case DateDifState::NewMonth: break;
            case DateDifState::NewDay: count = record->sign_month_sign_num(); break;
            case DateDifState::None:
                count = record->sign_month_sign_num();
                signedToday = true;
                break;
        }
    }
    // The first check must report a change even when the results equal the defaults 0 and false,
    // or the first draw would be skipped.
    const bool changed = !checkedBefore || count != hadSignCount || signedToday != todayHadSign;
    checkedBefore = true;
    hadSignCount = count;
    todayHadSign = signedToday;
    return changed;
}

void SignRewardController::RefreshUI() {
    for (size_t i = 0; i < cells.size(); ++i)
        if (SignRewardCell* cell = cells[i].get())
            if (engine::Entity* mark = cell->checkMark.get()) mark->SetActive(static_cast<int>(i) < hadSignCount);
    if (engine::Entity* b = rewardButton.get()) b->SetActive(!todayHadSign);
    StartCoroutine(PlaceHighlight());
}

// The next day's cell is the child whose index equals the signed count: after 4 signings, child 4,
// the fifth day. When no such child exists the highlight stays where it was.
engine::Routine SignRewardController::PlaceHighlight() {
    // The cells' layout settles during the frame.
    co_await engine::WaitForEndOfFrame{};
    engine::Entity* highlight = hightLightBG.get();
    if (!highlight) co_return;
    highlight->SetActive(!todayHadSign);
    engine::Transform& own = entity().transform();
    if (hadSignCount >= 0 && hadSignCount < own.childCount())
        if (engine::Transform* next = own.GetChild(hadSignCount)) highlight->transform().SetPosition(next->position());
}

void SignRewardController::OnEnable() {
    FillCalendar();
    if (CheckNewDate()) RefreshUI();
    // Guards against a second subscription if enabling runs twice without a disable between.
    if (dateListened_) return;
    // The callback tests this handle before use, so a notification after the controller's
    // destruction does nothing.
    const engine::Handle<SignRewardController> self(this);
    dateSub_ = PlayerData::In(entity().world()).AddListenerInternal("sign_month_date", [self](const auto&) {
        if (self && self->CheckNewDate()) self->RefreshUI();
    });
    dateListened_ = true;
}

void SignRewardController::OnDisable() {
    if (!dateListened_) return;
    PlayerData::In(entity().world()).RemoveListenerInternal("sign_month_date", dateSub_);
    dateListened_ = false;
}

void SignRewardController::Update() {
    // t starts at 0, so the first Update checks at once; later checks wait for the full interval.
    t -= engine::Time::deltaTime();
    if (t > 0) return;
    t = REFRESH_INTERVAL;
    if (CheckNewDate()) {
        // A new month also changes the number of days shown.
        FillCalendar();
        RefreshUI();
    }
}

void SignRewardController::OnGetRewardButtonClick() {
    if (todayHadSign) return;
    engine::World& world = entity().world();
    const PlayerDataClass* record = PlayerData::In(world).MainData();
    if (!record) return;
    // A nonzero social type marks a bound account, which sends the sign request; zero falls
    // through to the visitor's alert.
    if (record->social_type() != 0) {
        if (NetSignRewardModule* module = NetSignRewardModule::Singleton(world)) module->RequestSignTodyWithAd();
        return;
    }
    // The callback captures the world and not this controller, since going back may close the
    // pop-up it belongs to.
    AlertView::ShowAlertView(kVisitorText, ViewCallback<bool>([&world](bool) {
                                 HomeSceneController* home = HomeSceneController::instance(world);
                                 if (!home) return;
                                 // The current view is left before the player-info view is opened.
                                 if (BaseViewControlCenter* flat = home->canvas2D.get()) flat->Back(false);
                                 home->GoToPlayerInfoView();
                             }));
}

void RegisterSignRewardControllerTypes() {
    engine::ComponentRegistry::Register<SignRewardCell>("SignRewardCell")
        .Field("image", &SignRewardCell::image)
        .Field("countText", &SignRewardCell::countText)
        .Field("checkMark", &SignRewardCell::checkMark);
    engine::ComponentRegistry::Register<SignRewardController>("SignRewardController")
        .Field("rewardButton", &SignRewardController::rewardButton)
        .Field("hightLightBG", &SignRewardController::hightLightBG)
        .Field("cells", &SignRewardController::cells);
}

}  // namespace game
