#pragma once
// The home scene's free-supply button: a few free coin collections a day
// with a waiting time between two. It counts down to the next collection,
// then offers it, after a rewarded advertisement that multiplies the coins
// when one is ready, and asks the server for it (message 210). The server
// judges the claim and pushes the new date and count, which redraw the
// button.
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "framework/core/TEngineBehaviour.h"
#include "framework/tools/STool.h"
#include "framework/ui/ClickBinding.h"

namespace game {

class UILocalize;

class FreeSupplyButton : public TEngineBehaviour {
public:
    enum class Mode { Collectable, CountingDown, UsedUpToday };

    static constexpr const char* kNoAdText = "点击确定领取免费补给。提示：购买金币补给卡后，可获得5倍补给收益";

    // Whole seconds as hours (as many digits as they need), minutes and
    // seconds: 3725 reads "1:02:05".
    static std::string CountdownText(int seconds);

    // bound to the collect button
    void OnClickButton();
    // Recomputes the mode from the player record and the clock.
    void RefreshState();
    // For templates that bind a tween's end here; does nothing.
    void SetTweenRestart(bool) {}

    Mode mode() const { return mode_; }

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;

    // template data
    engine::Handle<UILocalize> getText;
    engine::Handle<engine::Text> timeText;
    engine::Handle<engine::Text> titleText;
    engine::Handle<engine::Button> button;

    float timeRemain = 0;  // seconds to the next collection; 0 or less: none running

private:
    void Show(Mode mode);
    void Request(bool isAdRewardPlayed);

    Mode mode_ = Mode::Collectable;
    bool started_ = false;
    ClickBinding click_;
    engine::Subscription resumeSub_;
    engine::Subscription dateSub_;
    bool dateListened_ = false;
};

}  // namespace game
