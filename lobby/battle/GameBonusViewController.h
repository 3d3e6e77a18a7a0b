#pragma once
// The online battle's bonus view, after the result view: the local
// player's coin, experience and honour rewards, an offer of extra coins for
// a rewarded advertisement, and the way back to the home scene's game-mode
// view.
#include "combat/net/NetSimplePVPReport.h"
#include "engine/core/Entity.h"
#include "engine/ui/Text.h"
#include "framework/ui/BaseView.h"
#include "framework/ui/ClickBinding.h"

namespace game {

class GameBonusViewController : public BaseView {
public:
    static GameBonusViewController* instance();
    static constexpr double SHOW_AD_INTERVAL = 300.0;
    static constexpr const char* kNoAdReady = "无法获得额外金币补给，没有金币补给卡";

    // template data
    engine::Handle<engine::Text> coinsText;
    engine::Handle<engine::Text> expText;
    engine::Handle<engine::Text> honorText;
    engine::Handle<engine::Entity> adBonuseButton;
    engine::Handle<engine::Entity> nextLANGameButton;
    engine::Handle<engine::Button> quitButton;

    bool rewardAdPlayed = false;

    // The configuration's play count above which a battle pays nothing.
    int NoneBonusLimitPlayTimes() const;

    void Init(const NetSimplePVPReport& report);
    void PresentView(bool present) override;
    using BaseView::PresentView;

    // bound to buttons
    void QuitGame();
    void PlayADForBonus();

    void Awake() override;

private:
    ClickBinding adClick_, quitClick_;
};

}  // namespace game
