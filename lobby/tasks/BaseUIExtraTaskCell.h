#pragma once
// The extra-bonus cell under a task list: counts the claimed tasks of its
// type against the TaskConfig row's requirement, offers the extra bonus
// (message 2802 daily, 2803 weekly) once enough are claimed, and lights a
// red dot while any finished task of its type waits to be claimed.
#include "data/tables/TaskType.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "framework/core/TEngineBehaviour.h"
#include "framework/ui/ClickBinding.h"

namespace game {

class BaseUIExtraTaskCell : public TEngineBehaviour {
public:
    virtual TaskType UITaskType() const = 0;
    // Shows the four extra-bonus amounts of the TaskConfig row.
    virtual void SetExtraBonusUI();

    void UpdateInfo();
    // bound to the extra-bonus button
    void OnGetExtraBonusButtonClick();

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

    engine::Handle<engine::Text> textExtraBonus1count;
    engine::Handle<engine::Text> textExtraBonus2count;
    engine::Handle<engine::Text> textExtraBonus3count;
    engine::Handle<engine::Text> textExtraBonus4count;
    engine::Handle<engine::Text> percentText;
    engine::Handle<engine::Text> buttonText;
    engine::Handle<engine::Image> progressImage;
    engine::Handle<engine::Button> getButton;
    engine::Handle<engine::Image> redDot;

    bool Finished = false;

protected:
    // The player-document flag of the extra bonus of this type.
    const char* BonusGotKey() const;
    virtual void RequestExtraBonus() = 0;

private:
    ClickBinding click_;
    engine::Subscription taskKeySub_;
    engine::Subscription flagSub_;
    engine::Subscription cellSub_;
    bool listened_ = false;
};

class UIDailyExtraTaskCell : public BaseUIExtraTaskCell {
public:
    TaskType UITaskType() const override { return TaskType::DailyTask; }

protected:
    void RequestExtraBonus() override;
};

class UIWeeklyExtraTaskCell : public BaseUIExtraTaskCell {
public:
    TaskType UITaskType() const override { return TaskType::WeeklyTask; }

protected:
    void RequestExtraBonus() override;
};

}  // namespace game
