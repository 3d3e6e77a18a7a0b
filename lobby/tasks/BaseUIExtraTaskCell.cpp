/*
 * Redraws the extra-bonus cell from the player's records and the live task groups. UpdateInfo does
 * the whole redraw apart from the bonus amounts; it runs from Awake, from listeners on the "task"
 * key and the bonus flag, and after a UITaskCell of the same type has redrawn. It also sets
 * Finished, which the click handler tests before it sends a request. The daily and weekly
 * subclasses supply the task type, which selects the table row, flag and tasks, and the request
 * itself.
 */
#include "lobby/tasks/BaseUIExtraTaskCell.h"

#include <algorithm>
#include <string>

#include "account/modules/NetTaskModule.h"
#include "account/modules/TaskController.h"
#include "data/store/PlayerData.h"
#include "data/tables/TableReader.h"
#include "data/tables/TableRows.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/RectTransform.h"
#include "lobby/tasks/BaseUITaskController.h"
#include "lobby/tasks/UITaskCell.h"

namespace game {
namespace {
void ShowExtraTaskText(const engine::Handle<engine::Text>& text, const std::string& content) {
    if (engine::Text* t = text.get()) t->SetText(content);
}
}  // namespace

// A type other than DailyTask gets the weekly key. Awake and OnDestroy both take the key from
// here, so the listener is removed under the same key it was added with.
const char* BaseUIExtraTaskCell::BonusGotKey() const {
    return UITaskType() == TaskType::DailyTask ? "task_daily_bonus_got" : "task_weekly_bonus_got";
}

void BaseUIExtraTaskCell::Awake() {
    TEngineBehaviour::Awake();
    click_.Bind(getButton.get(), [this] { OnGetExtraBonusButtonClick(); });
    engine::World& world = entity().world();
    // The callbacks hold a handle and not a bare this, so one that runs after the cell is gone
    // does nothing.
    const engine::Handle<BaseUIExtraTaskCell> self(this);
    PlayerData& store = PlayerData::In(world);
    taskKeySub_ = store.AddListenerInternal("task", [self](const auto&) {
        if (self) self->UpdateInfo();
    });
    flagSub_ = store.AddListenerInternal(BonusGotKey(), [self](const auto&) {
        if (self) self->UpdateInfo();
    });
    listened_ = true;
    cellSub_ = UITaskCell::onUITaskCellUpdate(world).Subscribe([self](UITaskCell& cell) {
        // Rows of the other list are ignored: a cell with dbid 150 is weekly and does not make the
        // daily cell recount.
        if (self && BaseUITaskController::OfType(cell.dbid, self->UITaskType())) self->UpdateInfo();
    });
    UpdateInfo();
}

void BaseUIExtraTaskCell::OnEnable() { SetExtraBonusUI(); }

void BaseUIExtraTaskCell::OnDestroy() {
    cellSub_ = {};
    // False when Awake never ran, in which case there are no store listeners to remove.
    if (listened_) {
        PlayerData& store = PlayerData::In(entity().world());
        store.RemoveListenerInternal("task", taskKeySub_);
        store.RemoveListenerInternal(BonusGotKey(), flagSub_);
        listened_ = false;
    }
    TEngineBehaviour::OnDestroy();
}

void BaseUIExtraTaskCell::SetExtraBonusUI() {
    // The numeric value of the task type is the key of its TaskConfig row. Without a row the four
    // amounts keep the text they had.
    const TaskConfigTableData* row = Tables::In(entity().world()).TaskConfigRow(static_cast<int>(UITaskType()));
    if (!row) return;
    ShowExtraTaskText(textExtraBonus1count, "x" + std::to_string(row->bonus1_count));
    ShowExtraTaskText(textExtraBonus2count, "x" + std::to_string(row->bonus2_count));
    ShowExtraTaskText(textExtraBonus3count, "x" + std::to_string(row->bonus3_count));
    ShowExtraTaskText(textExtraBonus4count, "x" + std::to_string(row->bonus4_count));
}

void BaseUIExtraTaskCell::UpdateInfo() {
    engine::World& world = entity().world();
    const PlayerData& store = PlayerData::In(world);
    int claimed = 0;
    // Counts stored records whose bonus was taken, so a task that is finished but not yet claimed
    // does not move the bar.
    for (const auto& [id, record] : store.GetAllTaskData())
        if (BaseUITaskController::OfType(id, UITaskType()) && record.bonus_got()) ++claimed;
    const TaskConfigTableData* row = Tables::In(world).TaskConfigRow(static_cast<int>(UITaskType()));
    const int need = row ? row->finish_need_count : 0;
    const bool bonusGot = store.GetBool(BonusGotKey());
    ShowExtraTaskText(percentText, std::to_string(claimed) + "/" + std::to_string(need));
    if (engine::Image* progress = progressImage.get())
        if (auto* rect = progress->entity().GetComponent<engine::RectTransform>()) {
            // Capped at a full bar: with 4 needed, 3 claimed gives 0.75 and 6 claimed gives 1.0. A
            // need of 0 also gives 1.0, which avoids dividing by zero.
            const float fraction =
                need > 0 ? std::min(static_cast<float>(claimed) / static_cast<float>(need), 1.0f) : 1.0f;
            rect->SetAnchorMax({fraction, 1.0f});
        }
    Finished = claimed >= need;
    // The paid-out flag matters only once Finished is true; until then the label says unfinished
    // whatever the flag holds.
    ShowExtraTaskText(buttonText, !Finished ? "未完成" : bonusGot ? "已领取" : "领取");
    if (engine::Button* b = getButton.get()) b->SetInteractable(Finished && !bonusGot);
    if (engine::Image* dot = redDot.get()) {
        // The dot is about single tasks and not the extra bonus: it lights for a live task that is
        // finished while its record is still unclaimed. A group without logic or without a record
        // never lights it.
        bool waiting = false;
        for (const auto& [id, group] : TaskController::dicTaskGroup(world)) {
            if (!BaseUITaskController::OfType(id, UITaskType()) || !group.taskLogic) continue;
            const TaskDataClass* record = group.dbData();
            if (group.taskLogic->IfTaskFinished() && record && !record->bonus_got()) waiting = true;
        }
        dot->SetEnabled(waiting);
    }
}

void BaseUIExtraTaskCell::OnGetExtraBonusButtonClick() {
    // Finished is the result of the last UpdateInfo; it is not recomputed on the click.
    if (Finished) RequestExtraBonus();
}

void UIDailyExtraTaskCell::RequestExtraBonus() {
    // Without a network module the click is dropped.
    if (NetTaskModule* module = NetTaskModule::Singleton(entity().world())) module->RequestFinishExtraDailyTask();
}

void UIWeeklyExtraTaskCell::RequestExtraBonus() {
    if (NetTaskModule* module = NetTaskModule::Singleton(entity().world())) module->RequestFinishExtraWeeklyTask();
}

void RegisterBaseUIExtraTaskCellTypes() {
    // Both concrete cells register the same base-class fields through this one list, so a field
    // added here reaches the daily and the weekly template alike.
    const auto fields = [](auto&& builder) {
        builder.Field("textExtraBonus1count", &BaseUIExtraTaskCell::textExtraBonus1count)
            .Field("textExtraBonus2count", &BaseUIExtraTaskCell::textExtraBonus2count)
            .Field("textExtraBonus3count", &BaseUIExtraTaskCell::textExtraBonus3count)
            .Field("textExtraBonus4count", &BaseUIExtraTaskCell::textExtraBonus4count)
            .Field("percentText", &BaseUIExtraTaskCell::percentText)
            .Field("buttonText", &BaseUIExtraTaskCell::buttonText)
            .Field("progressImage", &BaseUIExtraTaskCell::progressImage)
            .Field("getButton", &BaseUIExtraTaskCell::getButton)
            .Field("redDot", &BaseUIExtraTaskCell::redDot);
    };
    fields(engine::ComponentRegistry::Register<UIDailyExtraTaskCell>("UIDailyExtraTaskCell"));
    fields(engine::ComponentRegistry::Register<UIWeeklyExtraTaskCell>("UIWeeklyExtraTaskCell"));
}

}  // namespace game
