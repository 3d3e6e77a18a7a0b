/*
 * Turns presses into scene changes, alerts and the unfolding of the quick-start area. The scene
 * buttons derive from BoundButton, which ties the engine button's click to their OnClick, and pass
 * the switch on to the scene or game controller. The game-mode button works differently: pointer
 * events mark the start and end of a press, and Update measures how long it lasts. The buttons
 * share no state with one another.
 */
#include "lobby/match/LobbyNavigationButtons.h"

#include "engine/core/Time.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Selectable.h"
#include "framework/core/TankBaseSceneController.h"
#include "framework/ui/AlertView.h"
#include "match/game/NetGameController.h"
#include "match/network/LobbyBattleHooks.h"

namespace game {

// ---------------------------------------------------------------- game mode

void GoToSelectGameViewButton::GoToView() {
    GoToViewButton::GoToView();
    // Opening the view folds the quick-start area away again, even if the same press has just
    // revealed it.
    if (engine::Entity* root = quickButtonsRoot.get()) root->SetActive(false);
}

void GoToSelectGameViewButton::OnPointerDown(engine::PointerEventData&) {
    // The press only starts the clock; Update decides whether it has lasted long enough.
    lastClickDownTime = engine::Time::time();
    isClickDown = true;
}
void GoToSelectGameViewButton::OnPointerUp(engine::PointerEventData&) { isClickDown = false; }
// Leaving the button ends the press as a release does, so a finger that slides off early does not
// reveal the area.
void GoToSelectGameViewButton::OnPointerExit(engine::PointerEventData&) { isClickDown = false; }

void GoToSelectGameViewButton::Update() {
    // With the default of 0.1 and a press at 5.00, a frame at 5.05 returns here and one at 5.12
    // goes on to reveal the area.
    if (!isClickDown || engine::Time::time() - lastClickDownTime < showAllUIDuration) return;
    if (engine::Entity* root = quickButtonsRoot.get()) root->SetActive(true);
    // Ends the measurement, so the area is activated once per press and not again on each frame
    // the finger stays down.
    isClickDown = false;
}

// ---------------------------------------------------------------- scenes

void BoundButton::Awake() {
    // Start calls this a second time, which lets a button component added after waking be bound as
    // well.
    click_.Bind(GetComponent<engine::Button>(), [this] { OnClick(); });
}

void GoToShowTankSkillButton::OnClick() {
    // The tank is asked for at the click, so the button follows whatever is current at that
    // moment.
    TankBaseSceneController::GoToShowTankScene(LobbyBattleHooks::CurrentTankType());
}

void ShowTargetTankSkillButton::OnClick() {
    // The bound is strict: a type value of 1000 does nothing, 1001 opens the show.
    if (static_cast<int>(tankType) > 1000) TankBaseSceneController::GoToShowTankScene(tankType);
}

void GoToTrainningScene::OnClick() { BaseSceneController::GoToScene("Game_SA_Training"); }

void QuitShowSkillScene::OnClick() {
    // The way home goes through the game controller, which ends the stand-alone game; without a
    // controller the click does nothing.
    if (NetGameController* controller = NetGameController::instance()) controller->QuitStandAlone("1Home");
}

void BackToHomeSceneButton::Start() {
    // This override replaces the base Start, which does the second binding, so it has to be called
    // explicitly.
    BoundButton::Start();
    if (TankBaseSceneController::IsSceneType({TankSceneType::GameOnLine}))
        if (engine::Entity* button = pauseButton.get()) button->SetActive(false);
}

void BackToHomeSceneButton::OnClick() {
    NetGameController* controller = NetGameController::instance();
    if (!controller) return;
    // The scene type is tested again at the click, so a click in an online game does nothing even
    // if the button can still be reached.
    if (TankBaseSceneController::IsSceneType({TankSceneType::GameStandAlone, TankSceneType::Training}))
        controller->PauseStandAlone();
}

// ---------------------------------------------------------------- rules

const char* const AttentionButton::pvpBattleInfo =
    "个人联机对战规则(可能会随时做出调整)：\r\n\r\n1.在个人联机对局中，失败方第一名也会获得和胜利方一样的金币\r\n2."
    "以下情况不扣荣誉分\r\n       游戏时间过半时加入游戏\r\n       加入时团队战模式差距超过5分\r\n       "
    "加入时站点模式分数差超过30\r\n此外，系统会有对以下情况调整匹配\r\n3.连续失败4局，会被拉入人机对战房("
    "保护新手玩家)\r\n4.如果在大乱斗模式或者队伍组队模式下，\r\n       第一名击杀数比第二名击杀数超过4个，\r\n     "
    "  第一名则会被拉入人机对局（老玩家请手下留情）\r\n\r\n注意：当游戏在低峰期的时候，玩家人数较少，\r\n"
    "匹配机制难以匹配到相同实力玩家。为了良好的游戏体验，建议与好友组队游戏\r\n";
const char* const AttentionButton::constructInfo =
    "构建工坊是Armorfront即将接下来的重大更新内容。\r\n构建工坊可以简单理解成通过方块化的地图元素，搭建自定义地图，"
    "大家可以通过自己的创造力，随意搭建自己喜欢的内容\r\n\r\n构建工坊的地图未来规划总体会分成三类：\r\n1."
    "单机地图：拥有入口和出后，可以多地图链接\r\n2.PVE组队闯关地图：拥有入口和出口，可多地图链接（会有些限制）\r\n3."
    "PVP对战地图：但地图（限制较多）\r\n\r\n目前构建工坊为测试版，美术设计和功能尚未完全完成，用于给大家测试反馈建议";

const char* AttentionButton::TextOf(InfoType type) {
    switch (type) {
        case InfoType::PVPBattleInfo: return pvpBattleInfo;
        case InfoType::ConstructInfo: return constructInfo;
    }
    // Reached only by a value outside the two enumerators, such as 2 from a cast; the alert then
    // gets an empty text.
    return "";
}

// No callback is passed, so nothing in this class follows when the alert is closed.
void AttentionButton::OnClick() { AlertView::ShowAlertView(TextOf(infoType), nullptr, engine::TextAnchor::MiddleLeft); }

// ---------------------------------------------------------------- views

void UpgradeView::PresentView(bool present) { AdvanceView::PresentView(present); }

void RegisterLobbyNavigationButtonsTypes() {
    using engine::ComponentRegistry;
    // lastClickDownTime and isClickDown describe only the running press and are not registered as
    // fields.
    GoToViewButton::RegisterType<GoToSelectGameViewButton>("GoToSelectGameViewButton")
        .Field("showAllUIDuration", &GoToSelectGameViewButton::showAllUIDuration)
        .Field("quickButtonsRoot", &GoToSelectGameViewButton::quickButtonsRoot);
    GoToViewButton::RegisterType<GotoRoomViewButton>("GotoRoomViewButton");
    ComponentRegistry::Register<GoToShowTankSkillButton>("GoToShowTankSkillButton");
    ComponentRegistry::Register<ShowTargetTankSkillButton>("ShowTargetTankSkillButton")
        .Field("tankType", &ShowTargetTankSkillButton::tankType);
    ComponentRegistry::Register<GoToTrainningScene>("GoToTrainningScene");
    ComponentRegistry::Register<QuitShowSkillScene>("QuitShowSkillScene");
    ComponentRegistry::Register<GoToTankSerialTypeButton>("GoToTankSerialTypeButton")
        .Field("tankType", &GoToTankSerialTypeButton::tankType);
    ComponentRegistry::Register<BackToHomeSceneButton>("BackToHomeSceneButton")
        .Field("pauseButton", &BackToHomeSceneButton::pauseButton);
    ComponentRegistry::Register<AttentionButton>("AttentionButton").Field("infoType", &AttentionButton::infoType);
    AdvanceView::RegisterType<SelectGameView>("SelectGameView");
    AdvanceView::RegisterType<UpgradeView>("UpgradeView")
        .Field("endAngleY", &UpgradeView::endAngleY)
        .Field("targetTankTrans", &UpgradeView::targetTankTrans);
}

}  // namespace game
