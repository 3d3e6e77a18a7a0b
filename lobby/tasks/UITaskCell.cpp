/*
 * Ties a row to a live task by id and redraws it when the task or the player's records change. The
 * cell stores the id and looks the group up again at each use, so it holds no pointer into a task
 * list that may be rebuilt. InitWithDBID writes the description and subscribes; both subscriptions
 * lead to UpdateCellInfo, which recomputes Finished, redraws the row and then announces it. A
 * claim click only sends the request, and the row changes once one of those subscriptions fires.
 */
#include "lobby/tasks/UITaskCell.h"

#include <algorithm>

#include "account/modules/NetTaskModule.h"
#include "account/modules/TaskController.h"
#include "data/store/PlayerData.h"
#include "data/tables/CommonTool.h"
#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/core/WorldLocal.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/RectTransform.h"
#include "lobby/rewards/RewardText.h"

namespace game {
namespace {
void ShowTaskText(const engine::Handle<engine::Text>& text, const std::string& content) {
    if (engine::Text* t = text.get()) t->SetText(content);
}
// The component at the same place below to as part has below from; none when
// part is not below from.
template <typename T>
engine::Handle<T> SamePlace(const engine::Handle<T>& part, const engine::Entity& from, engine::Entity& to) {
    const T* original = part.get();
    if (!original) return {};
    std::string path;
    // Climbs from the part to the cell and puts each name in front: a part "Fill" inside "Bar"
    // gives "Bar/Fill". Running out of parents means the part lies outside the cell, and the
    // result is empty.
    for (const engine::Entity* e = &original->entity(); e != &from;
         e = e->transform().parent() ? &e->transform().parent()->entity() : nullptr) {
        if (!e) return {};
        path = path.empty() ? e->name() : e->name() + "/" + path;
    }
    // An empty path means the part sits on the cell's own entity, so the copy's own entity is the
    // match.
    engine::Entity* target = path.empty() ? &to : to.FindChild(path);
    return target ? target->GetComponent<T>() : nullptr;
}
}  // namespace

void UITaskCell::AdoptPartsOf(const UITaskCell& model) {
    const engine::Entity& from = model.entity();
    engine::Entity& to = entity();
    description = SamePlace(model.description, from, to);
    percentText = SamePlace(model.percentText, from, to);
    bonus1Text = SamePlace(model.bonus1Text, from, to);
    bonus2Text = SamePlace(model.bonus2Text, from, to);
    buttonText = SamePlace(model.buttonText, from, to);
    progressImage = SamePlace(model.progressImage, from, to);
    bonus1Image = SamePlace(model.bonus1Image, from, to);
    bonus2Image = SamePlace(model.bonus2Image, from, to);
    getButton = SamePlace(model.getButton, from, to);
    bg = SamePlace(model.bg, from, to);
    taskFinishedIcon = SamePlace(model.taskFinishedIcon, from, to);
    // Awake binds whatever button the cell holds at that moment, so the button just found needs a
    // binding of its own.
    click_.Bind(getButton.get(), [this] { OnReceiveGiftsButtonClick(); });
}

engine::Event<UITaskCell&>& UITaskCell::onUITaskCellUpdate(engine::World& world) {
    return engine::WorldLocal<engine::Event<UITaskCell&>, UITaskCell>::In(world);
}

void UITaskCell::Awake() {
    TEngineBehaviour::Awake();
    click_.Bind(getButton.get(), [this] { OnReceiveGiftsButtonClick(); });
}

const TaskGroup* UITaskCell::taskGroup() const {
    const auto& groups = TaskController::dicTaskGroup(entity().world());
    const auto it = groups.find(dbid);
    return it == groups.end() ? nullptr : &it->second;
}

bool UITaskCell::Claimed() const {
    const TaskGroup* group = taskGroup();
    const TaskDataClass* record = group ? group->dbData() : nullptr;
    // Finished is the value stored by the last UpdateCellInfo, while the record is read fresh.
    return Finished && record && record->bonus_got();
}

void UITaskCell::InitWithDBID(int dbID) {
    dbid = dbID;
    // Dropped before the new lookup, so a cell given a new id stops following its former task even
    // when the new one has no logic to subscribe to.
    stateSub_ = {};
    const TaskGroup* group = taskGroup();
    if (group && group->taskTableData) {
        const TaskTableData& row = *group->taskTableData;
        std::string text = FormatArgs(row.description, {row.parameters});
        if (!row.parameter_limit.empty() && text.find("[0]") != std::string::npos) {
            const TaskDataClass* record = group->dbData();
            // A task without a record gets its limit text for the value 0.
            const std::string limit =
                CommonTool::GetTaskLimitContent(row.parameter_limit, record ? record->task_param_limit() : 0);
            // The search resumes behind the inserted text, so a limit that itself contains [0]
            // cannot loop forever. In "Win [0]" the match is at 4, and a two-character limit moves
            // the next search to 6.
            for (size_t at = text.find("[0]"); at != std::string::npos; at = text.find("[0]", at + limit.size()))
                text.replace(at, 3, limit);
        }
        ShowTaskText(description, text);
    }
    const engine::Handle<UITaskCell> self(this);
    if (group && group->taskLogic)
        stateSub_ = group->taskLogic->onTaskStateChanged.Subscribe([self] {
            if (self) self->UpdateCellInfo();
        });
    UpdateCellInfo();
    // InitWithDBID runs again on every list refresh, but the store listener is added once. It
    // stays right after a rebind because UpdateCellInfo looks up the current dbid.
    if (!listend) {
        listend = true;
        taskKeySub_ = PlayerData::In(entity().world()).AddListenerInternal("task", [self](const auto&) {
            if (self) self->UpdateCellInfo();
        });
    }
}

void UITaskCell::UpdateCellInfo() {
    const TaskGroup* group = taskGroup();
    // When the task has left the list, the row keeps its last look and no update is announced.
    if (!group || !group->taskLogic) return;
    const TaskLogic& logic = *group->taskLogic;
    const int done = logic.TaskFinishCount();
    const int need = logic.TaskNeedCount();
    // The shown count stops at the requirement: 7 done of 5 reads 5/5.
    ShowTaskText(percentText, std::to_string(std::min(done, need)) + "/" + std::to_string(need));
    // Must be set before Claimed is called below, since Claimed depends on it.
    Finished = logic.IfTaskFinished();
    if (engine::Image* progress = progressImage.get())
        if (auto* rect = progress->entity().GetComponent<engine::RectTransform>()) {
            // A task that needs 0 shows a full bar, and the division is skipped.
            const float fraction =
                need > 0 ? std::min(static_cast<float>(done) / static_cast<float>(need), 1.0f) : 1.0f;
            rect->SetAnchorMax({fraction, 1.0f});
        }
    if (group->taskTableData) {
        ShowTaskText(bonus1Text, "x" + std::to_string(group->taskTableData->bonus1_count));
        ShowTaskText(bonus2Text, "x" + std::to_string(group->taskTableData->bonus2_count));
    }
    const bool claimed = Claimed();
    // Splits the row into three exclusive states, claimed, claimable and unfinished, which drive
    // the label, button, background and icon together.
    const bool claimable = Finished && !claimed;
    ShowTaskText(buttonText, claimed ? "已领取" : claimable ? "领取" : "未完成");
    if (engine::Button* b = getButton.get()) b->SetInteractable(claimable);
    if (engine::Image* back = bg.get()) back->SetColor(claimable ? bgHighColor : bgNormalColor);
    if (engine::Image* icon = taskFinishedIcon.get()) icon->SetEnabled(claimed);
    // Raised last, so listeners that read the cell find its new dbid and Finished.
    onUITaskCellUpdate(entity().world()).Invoke(*this);
}

void UITaskCell::OnReceiveGiftsButtonClick() {
    if (NetTaskModule* module = NetTaskModule::Singleton(entity().world())) module->RequestFinishTask(dbid);
}

void UITaskCell::OnDestroy() {
    stateSub_ = {};
    // Set only by InitWithDBID, so a cell that was never bound has no store listener to remove.
    if (listend) {
        PlayerData::In(entity().world()).RemoveListenerInternal("task", taskKeySub_);
        listend = false;
    }
    TEngineBehaviour::OnDestroy();
}

void RegisterUITaskCellTypes() {
    engine::ComponentRegistry::Register<UITaskCell>("UITaskCell")
        .Field("description", &UITaskCell::description)
        .Field("percentText", &UITaskCell::percentText)
        .Field("bonus1Text", &UITaskCell::bonus1Text)
        .Field("bonus2Text", &UITaskCell::bonus2Text)
        .Field("buttonText", &UITaskCell::buttonText)
        .Field("progressImage", &UITaskCell::progressImage)
        .Field("bonus1Image", &UITaskCell::bonus1Image)
        .Field("bonus2Image", &UITaskCell::bonus2Image)
        .Field("getButton", &UITaskCell::getButton)
        .Field("bgHighColor", &UITaskCell::bgHighColor)
        .Field("bgNormalColor", &UITaskCell::bgNormalColor)
        .Field("bg", &UITaskCell::bg)
        .Field("taskFinishedIcon", &UITaskCell::taskFinishedIcon);
}

}  // namespace game
