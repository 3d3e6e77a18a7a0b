#pragma once
// The views of a stand-alone level, in the battle scene's view control
// centre, opened by the game controller through the stand-alone flow hooks:
// the game view while playing, the pause view, the revive offer after the
// player's tank is destroyed, the end view after a defeat and the result
// view after a victory the account server confirmed. Each button asks the
// game controller for the matching operation.
#include <string>
#include <string_view>

#include "engine/core/Entity.h"
#include "engine/ui/Text.h"
#include "framework/ui/ClickBinding.h"
#include "lobby/views/AdvanceView.h"
#include "match/game/StandAloneFlowHooks.h"

namespace game {

class GameCanvas3DController;
class NetGameController;

class GameViewController : public AdvanceView {
public:
    static GameViewController* instance();
    engine::Handle<GameCanvas3DController> canvas3DCtrl;  // found in the scene on first use
    bool dontCtrlScoreView = false;

    void PresentView(bool present) override;
    using AdvanceView::PresentView;
    void Awake() override;
};

class LevelResultViewController : public AdvanceView {
public:
    static LevelResultViewController* instance();
    engine::Handle<engine::Text> playerNameText;
    engine::Handle<engine::Text> passLevelText;
    engine::Handle<engine::Text> killTankCountText;
    engine::Handle<engine::Text> healthPercentText;
    engine::Handle<engine::Text> gotCubeText;
    engine::Handle<engine::Text> totalScoreText;
    engine::Handle<engine::Text> coinBunus;
    // the end view's buttons it carries too
    engine::Handle<engine::Button> quitButton;
    engine::Handle<engine::Button> nextGameButton;

    // The local tank's health in whole percent, toward zero; 0 without a tank.
    static int HealthPercent(int current, int maximum);
    void InitByCallBack(const FinishLevelCallBack& cb);
    void Awake() override;

private:
    ClickBinding quitClick_, nextClick_;
};

class EndGameViewController : public AdvanceView {
public:
    static EndGameViewController* instance();
    static constexpr double SHOW_AD_INTERVAL = 300.0;
    engine::Handle<engine::Entity> nextGameButton;
    engine::Handle<engine::Button> restartButton;
    engine::Handle<engine::Button> quitButton;
    engine::Handle<engine::Button> reviveButton;

    void PresentView(bool present) override;
    using AdvanceView::PresentView;

    // bound to buttons
    void OnRestartButtonClick();
    void OnQuitButtonClick();
    void OnNextGameClick();
    void OnReviveButtonClick();

    void Awake() override;

private:
    ClickBinding restartClick_, quitClick_, nextClick_, reviveClick_;
};

class ReviveView : public AdvanceView {
public:
    static ReviveView* instance();
    static constexpr const char* kNoReviveCard =
        "提示：当前没有金币补给卡，需要购买金币补给卡后才能复活，可在商店中购买";
    engine::Handle<engine::Button> reviveButton;
    engine::Handle<engine::Button> cancelButton;

    void OnReviveButtonClick();
    void OnCancelButtonClick();
    void Awake() override;

private:
    ClickBinding reviveClick_, cancelClick_;
};

class PauseView : public AdvanceView {
public:
    static PauseView* instance();
    engine::Handle<engine::Button> resumeButton;
    engine::Handle<engine::Button> restartButton;
    engine::Handle<engine::Button> quitButton;

    void OnResumeButtonClick();
    void OnRestartButtonClick();
    void OnQuitButtonClick();
    // Where quitting leads from `activeScene`: the editor from its test
    // play, the home scene from a level.
    static std::string QuitTarget(std::string_view activeScene);
    void Awake() override;

private:
    ClickBinding resumeClick_, restartClick_, quitClick_;
};

// Fills the stand-alone flow's view hooks (and the quit's wait mode) with
// these views, keeping the hooks others registered.
void RegisterBattleViewHooks();

}  // namespace game
