#pragma once
// The monthly sign-in calendar of the home scene's sign-in pop-up: one cell
// per day of the current month with its SignInReward row, ticks on the days
// signed, and the sign button while today is not signed. Only a bound
// account signs (message 301); a visitor is sent to the player-info view to
// bind one. The day is judged again every 10 s, so the calendar turns at
// midnight while it is open.
#include <vector>

#include "data/widgets/BasePlayerInfoListener.h"
#include "engine/core/Entity.h"
#include "engine/core/Routine.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "framework/core/TEngineBehaviour.h"
#include "framework/ui/ClickBinding.h"

namespace game {

class SignRewardCell : public TEngineBehaviour {
public:
    engine::Handle<engine::Image> image;
    engine::Handle<engine::Text> countText;
    engine::Handle<engine::Entity> checkMark;
};

class SignRewardController : public TEngineBehaviour {
public:
    static constexpr float REFRESH_INTERVAL = 10.0f;  // seconds between two day checks
    static constexpr const char* kVisitorText = "游客账号无法领取签到奖励，请先绑定账号！";

    // Judges the day in the player's time zone; true the first time and
    // whenever the signed count or today's state changed.
    bool CheckNewDate();
    void RefreshUI();
    // bound to the sign button
    void OnGetRewardButtonClick();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // template data
    engine::Handle<engine::Entity> rewardButton;
    engine::Handle<engine::Entity> hightLightBG;
    std::vector<engine::Handle<SignRewardCell>> cells;  // days 1 to 31, the controller's children in order

    int hadSignCount = 0;
    bool todayHadSign = false;
    float t = 0;
    bool checkedBefore = false;

private:
    void FillCalendar();
    engine::Routine PlaceHighlight();

    ClickBinding click_;
    engine::Subscription dateSub_;
    bool dateListened_ = false;
};

}  // namespace game
