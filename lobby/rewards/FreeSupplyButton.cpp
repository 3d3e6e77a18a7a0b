/*
 * Works out the button's state in RefreshState from the player record and the UTC clock: at Start,
 * on later enablings, on application resume and when free_supply_date changes. Between those
 * moments Update runs the countdown on frame time alone. The shared timeRemain drives the display
 * and also blocks clicks while it is above 0. A click leads, directly or through a dialog and an
 * advertisement, to Request; the record is not touched here, so the display moves on only with the
 * next refresh.
 */
#include "lobby/rewards/FreeSupplyButton.h"

#include <cstdio>

#include "account/modules/ADController.h"
#include "account/modules/NetFreeSupplyModule.h"
#include "data/store/PlayerData.h"
#include "data/store/PlayerDataClass.h"
#include "data/tables/TableReader.h"
#include "data/tables/TableRows.h"
#include "engine/core/Entity.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/core/BaseAppController.h"
#include "framework/ui/AlertView.h"
#include "framework/ui/Localization.h"
#include "framework/ui/UILocalize.h"
#include "lobby/rewards/RewardText.h"

namespace game {
namespace {
void SetShown(const engine::Handle<engine::Text>& text, bool shown) {
    if (engine::Text* t = text.get()) t->entity().SetActive(shown);
}
}  // namespace

std::string FreeSupplyButton::CountdownText(int seconds) {
    // Negative input reads "0:00:00"; without the clamp the remainders would be negative too and
    // print their own minus signs.
    if (seconds < 0) seconds = 0;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return buf;
}

void FreeSupplyButton::Awake() {
    TEngineBehaviour::Awake();
    click_.Bind(button.get(), [this] { OnClickButton(); });
}

void FreeSupplyButton::Start() {
    started_ = true;
    // The callbacks hold a handle instead of a bare this, so one that fires after the button is
    // gone finds the handle empty and does nothing.
    const engine::Handle<FreeSupplyButton> self(this);
    resumeSub_ = BaseAppController::onApplicationResume().Subscribe([self] {
        if (self) self->RefreshState();
    });
    dateSub_ = PlayerData::In(entity().world()).AddListenerInternal("free_supply_date", [self](const auto&) {
        if (self) self->RefreshState();
    });
    dateListened_ = true;
    RefreshState();
}

void FreeSupplyButton::OnEnable() {
    // The first enabling comes before Start, which refreshes itself.
    if (started_) RefreshState();
}

void FreeSupplyButton::OnDestroy() {
    resumeSub_ = {};
    // The flag covers a button destroyed before its Start ran, which has no listener to remove.
    if (dateListened_) {
        PlayerData::In(entity().world()).RemoveListenerInternal("free_supply_date", dateSub_);
        dateListened_ = false;
    }
    TEngineBehaviour::OnDestroy();
}

void FreeSupplyButton::RefreshState() {
    const PlayerDataClass* record = PlayerData::In(entity().world()).MainData();
    // Without a record nothing can be judged, so the current display stays as it is.
    if (!record) return;
    const DateTime last = record->free_supply_date();
    // The day check comes first because a new day in the player's time zone overrides both the
    // daily count and the waiting time. Checked later, a count used up yesterday would still lock
    // the button today.
    if (STool::IsNewDate(last, record->time_zone()) != DateDifState::None) {
        timeRemain = 0;
        Show(Mode::Collectable);
        return;
    }
    const ConfigTableData& config = Tables::In(entity().world()).DefaultConfig();
    if (record->free_supply_num() >= config.free_supply_daily_count) {
        timeRemain = 0;
        Show(Mode::UsedUpToday);
        return;
    }
    const auto elapsed = (STool::UtcNow() - last).count();
    // With an interval of 600 and 150 s elapsed, 450 remain and the label reads "0:07:30". Once
    // the interval has passed the result is 0 or less, which means collectable.
    timeRemain = static_cast<float>(config.free_supply_interval - elapsed);
    if (timeRemain > 0) {
        Show(Mode::CountingDown);
        if (engine::Text* t = timeText.get()) t->SetText(CountdownText(static_cast<int>(timeRemain)));
    } else {
        Show(Mode::Collectable);
    }
}

// Either the countdown texts or the state label is visible, not both. The button itself is
// disabled only when the day's count is used up; during a countdown it stays interactable and
// OnClickButton turns the press away.
void FreeSupplyButton::Show(Mode mode) {
    mode_ = mode;
    const bool counting = mode == Mode::CountingDown;
    SetShown(timeText, counting);
    SetShown(titleText, counting);
    if (UILocalize* label = getText.get()) {
        label->entity().SetActive(!counting);
        if (!counting)
            label->SetKey(mode == Mode::Collectable ? "FreeSupport_ClickToCollect" : "FreeSupport_CantCollectNow");
    }
    if (engine::Button* b = button.get()) b->SetInteractable(mode != Mode::UsedUpToday);
}

void FreeSupplyButton::Update() {
    // The other two modes leave timeRemain at 0 or less, so they stop here, and the switch to
    // Collectable happens once, in the frame that crosses zero.
    if (timeRemain <= 0) return;
    timeRemain -= engine::Time::deltaTime();
    if (timeRemain <= 0) {
        Show(Mode::Collectable);
        return;
    }
    if (engine::Text* t = timeText.get()) t->SetText(CountdownText(static_cast<int>(timeRemain)));
}

void FreeSupplyButton::Request(bool isAdRewardPlayed) {
    // Without the module the request is dropped silently and the button keeps its state.
    if (NetFreeSupplyModule* module = NetFreeSupplyModule::Instance(entity().world()))
        module->RequestFreeSupply(isAdRewardPlayed);
}

void FreeSupplyButton::OnClickButton() {
    if (timeRemain > 0) return;
    engine::World& world = entity().world();
    if (ADController::ADsRemoved(world)) {
        // Players with advertisements removed pass true, as if one had been watched, and see no
        // dialog.
        Request(true);
        return;
    }
    const engine::Handle<FreeSupplyButton> self(this);
    // With no advertisement to offer, the alert's answer is ignored: closing it in either way
    // requests the plain collection.
    if (!ADController::instance(world) || !ADController::IfAdReady(world, ADType::RewardedVedio)) {
        AlertView::ShowAlertView(kNoAdText, {this, [self](bool) {
                                                 if (self) self->Request(false);
                                             }});
        return;
    }
    const ConfigTableData& config = Tables::In(world).DefaultConfig();
    const std::string query =
        FormatArgs(Localization::Get("Alt_AD_FreeSupply"),
                   {std::to_string(config.free_supply_coin_count), std::to_string(config.free_supply_multi)});
    AlertView::ShowQueryView(query, {this, [self, &world](bool yes) {
                                         if (!self) return;
                                         // Declining the advertisement does not cancel the claim;
                                         // it still collects, with the flag false.
                                         if (!yes) {
                                             self->Request(false);
                                             return;
                                         }
                                         // Once started, the advertisement reports through this
                                         // callback, and the request goes out even if it was not
                                         // watched to the end; only the flag differs.
                                         const bool started = ADController::ShowAD(world, ADType::RewardedVedio,
                                                                                   [self](ADType, bool watched) {
                                                                                       if (self) self->Request(watched);
                                                                                   });
                                         // No advertisement could start: the plain collection.
                                         if (!started) self->Request(false);
                                     }});
}

void RegisterFreeSupplyButtonTypes() {
    engine::ComponentRegistry::Register<FreeSupplyButton>("FreeSupplyButton")
        .Field("getText", &FreeSupplyButton::getText)
        .Field("timeText", &FreeSupplyButton::timeText)
        .Field("titleText", &FreeSupplyButton::titleText)
        .Field("button", &FreeSupplyButton::button);
}

}  // namespace game
