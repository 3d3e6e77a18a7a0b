/*
 * Drives the five screens of a stand-alone level and ties them to the game controller.
 * RegisterBattleViewHooks installs lambdas in the stand-alone flow hooks; a lambda looks its view
 * up through the scene instance and presents it. The views store themselves as that instance in
 * Awake and bind their buttons there, so clicks travel the other way, as operations on
 * NetGameController. A missing view or controller makes a step do nothing, except that without a
 * revive view the controller takes its default choice. InitByCallBack has to fill the result view
 * before it is presented.
 */
#include "lobby/battle/GameViewController.h"

#include "account/modules/ADController.h"
#include "account/modules/NetFreeSupplyModule.h"
#include "combat/life/BaseCampObject.h"
#include "combat/life/BaseLifeObject.h"
#include "data/store/PlayerData.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Selectable.h"
#include "framework/core/TankBaseSceneController.h"
#include "framework/ui/AlertView.h"
#include "framework/ui/Localization.h"
#include "framework/ui/SceneInstance.h"
#include "lobby/home/HomeSceneController.h"
#include "match/game/GameOverDetector.h"
#include "match/game/GameSceneController.h"
#include "match/game/NetGameController.h"
#include "presentation/hud/GameTipsCell.h"
#include "wire/connection/TNetworkManager.h"

namespace game {
namespace {
constexpr std::string_view kConstructTestScene = "ConstructTestScene";
constexpr std::string_view kConstructScene = "ConstructScene";

// Takes the operation as a member pointer so that the button handlers share one null check;
// without a controller the click does nothing. The pointer type admits no arguments, which is why
// quitting has its own helper.
void WithController(void (NetGameController::*op)()) {
    if (NetGameController* controller = NetGameController::instance()) (controller->*op)();
}
void QuitLevel(std::string sceneName) {
    if (NetGameController* controller = NetGameController::instance()) controller->QuitStandAlone(sceneName);
}
// "-" in grey for nothing won, the value in the template's colour otherwise.
void ShowBonus(engine::Text* text, int value, const std::string& won) {
    if (!text) return;
    // Zero and negative values both count as nothing won; 1 is the first value that shows the
    // text.
    if (value >= 1) {
        text->SetText(won);
        return;
    }
    text->SetText("-");
    text->SetColor(engine::Color::grey);
}
}  // namespace

// ---------------------------------------------------------------- game view

GameViewController* GameViewController::instance() { return SceneInstance<GameViewController>::Get(); }
void GameViewController::Awake() { SceneInstance<GameViewController>::Set(*this); }

void GameViewController::PresentView(bool present) {
    AdvanceView::PresentView(present);
    // The lookup runs whenever the handle is empty and its result is kept. Without a canvas the
    // view itself still opens and closes.
    if (!canvas3DCtrl) canvas3DCtrl = GameCanvas3DController::Instance();
    if (GameCanvas3DController* canvas = canvas3DCtrl.get()) canvas->Play(present);
}

// ---------------------------------------------------------------- result view

LevelResultViewController* LevelResultViewController::instance() {
    return SceneInstance<LevelResultViewController>::Get();
}

void LevelResultViewController::Awake() {
    SceneInstance<LevelResultViewController>::Set(*this);
    quitClick_.Bind(quitButton.get(), [] { QuitLevel(std::string(TNetworkManager::SceneName_Home)); });
    nextClick_.Bind(nextGameButton.get(), [] { WithController(&NetGameController::StartNextStandAloneLevel); });
}

// A zero or negative maximum gives 0 instead of a division by it. The product is taken in 64 bits
// because current times 100 overflows a 32-bit int above about 21 million. For 2 of 3 the result
// is 200 / 3 = 66, and 199 of 200 gives 99, so 100 is reached only when current is at least
// maximum.
int LevelResultViewController::HealthPercent(int current, int maximum) {
    if (maximum <= 0) return 0;
    // Integer arithmetic: truncation toward zero, never a rounding up.
    return static_cast<int>(static_cast<long long>(current) * 100 / maximum);
}

// Combines two sources: the bonuses come from the callback data, while the nickname, the enemy
// count and the health are read from the running game at the moment of the call. It therefore has
// to run while the local tank still exists, or the health line shows 0%.
void LevelResultViewController::InitByCallBack(const FinishLevelCallBack& cb) {
    engine::World& world = entity().world();
    if (engine::Text* t = playerNameText.get()) {
        // Rich text is off before the nickname goes in, so tags typed into a name show as
        // characters and cannot restyle the line.
        t->SetSupportRichText(false);
        t->SetText(PlayerData::In(world).GetString("nickname"));
    }
    if (engine::Text* t = passLevelText.get()) t->SetText(Localization::Get("LRV_LevelPassed"));
    // Read once and used twice: as the kill count and, at 10 points an enemy, as the score, so 7
    // enemies show 7 and 70.
    const int enemies = GameOverDetector::enemyTanksCount();
    if (engine::Text* t = killTankCountText.get()) t->SetText(std::to_string(enemies));
    if (engine::Text* t = healthPercentText.get()) {
        // The local camp object may be absent or of a type that is no BaseLifeObject; the cast
        // yields null in both cases.
        const auto* tank = dynamic_cast<const BaseLifeObject*>(BaseCampObject::localCampObject(world));
        const int percent = tank ? HealthPercent(tank->CurrentHealth(), tank->maxHealth()) : 0;
        t->SetText(std::to_string(percent) + "%");
    }
    // The cube line passes a fixed phrase, so the amount decides only between the phrase and the
    // dash; the coin line prints its amount.
    ShowBonus(gotCubeText.get(), cb.levelCubeBonus, Localization::Get("LRV_GotCube"));
    if (engine::Text* t = totalScoreText.get()) t->SetText(std::to_string(enemies * 10));
    ShowBonus(coinBunus.get(), cb.coinBonus, std::to_string(cb.coinBonus));
}

// ---------------------------------------------------------------- end view

EndGameViewController* EndGameViewController::instance() { return SceneInstance<EndGameViewController>::Get(); }

void EndGameViewController::Awake() {
    SceneInstance<EndGameViewController>::Set(*this);
    restartClick_.Bind(restartButton.get(), [this] { OnRestartButtonClick(); });
    quitClick_.Bind(quitButton.get(), [this] { OnQuitButtonClick(); });
    // The next button is held as an entity because PresentView deactivates the whole object, so
    // its Button component has to be fetched for the binding.
    if (engine::Entity* next = nextGameButton.get())
        nextClick_.Bind(next->GetComponent<engine::Button>(), [this] { OnNextGameClick(); });
    reviveClick_.Bind(reviveButton.get(), [this] { OnReviveButtonClick(); });
}

// Settles the next button before the base class opens the view. It is hidden after a defeat, and
// also at the last level of a stage while the following stage is still locked. The same test runs
// on closing.
void EndGameViewController::PresentView(bool present) {
    if (engine::Entity* next = nextGameButton.get()) {
        // Without a controller the level does not count as defeated, so only the stage test can
        // hide the button.
        const NetGameController* controller = NetGameController::instance();
        const bool defeated = controller && controller->StandAloneGameState() == StandAloneState::GameOverDefeated;
        if (defeated) next->SetActive(false);
        else if (TankBaseSceneController::IsLastLevelOfStage() &&
                 !StandAloneFlowHooks::IfNextStageUnlocked(TankBaseSceneController::GetStandAloneSceneTankType()))
            next->SetActive(false);
    }
    AdvanceView::PresentView(present);
}

void EndGameViewController::OnRestartButtonClick() { WithController(&NetGameController::RestartStandAloneLevel); }
void EndGameViewController::OnQuitButtonClick() { QuitLevel(std::string(TNetworkManager::SceneName_Home)); }
void EndGameViewController::OnNextGameClick() { WithController(&NetGameController::StartNextStandAloneLevel); }
void EndGameViewController::OnReviveButtonClick() { WithController(&NetGameController::ReviveStandAlone); }

// ---------------------------------------------------------------- revive view

ReviveView* ReviveView::instance() { return SceneInstance<ReviveView>::Get(); }

void ReviveView::Awake() {
    SceneInstance<ReviveView>::Set(*this);
    reviveClick_.Bind(reviveButton.get(), [this] { OnReviveButtonClick(); });
    cancelClick_.Bind(cancelButton.get(), [this] { OnCancelButtonClick(); });
}

// Has three outcomes: an immediate revive when advertisements are removed or the level grants one,
// an alert when no rewarded advertisement can be shown, and otherwise a question whose yes starts
// the advertisement. In the last two this view is not closed until a revive is earned or the
// player cancels.
void ReviveView::OnReviveButtonClick() {
    engine::World& world = entity().world();
    const GameSceneController* scene = GameSceneController::instance();
    // The level's free revive counts only while a scene controller exists; without one, just the
    // removed advertisements open this path.
    if (ADController::ADsRemoved(world) || (scene && scene->freeReviveLevel)) {
        WithController(&NetGameController::ReviveStandAlone);
        PresentView(false);
        return;
    }
    // Readiness is tested before the question is asked, so the player is not offered an
    // advertisement that cannot start.
    if (!ADController::instance(world) || !ADController::IfAdReady(world, ADType::RewardedVedio)) {
        AlertView::ShowAlertView(kNoReviveCard);
        return;
    }
    // The answer and the end of the advertisement may arrive after the view is gone. The lambdas
    // therefore hold a handle for it and test that handle at each stage before using the view.
    const engine::Handle<ReviveView> self(this);
    AlertView::ShowQueryViewByLocalizeKey(
        "Alt_ADRevive", ViewCallback<bool>(this, [self](bool confirmed) {
            if (!confirmed || !self) return;
            ADController::ShowAD(self->entity().world(), ADType::RewardedVedio, [self](ADType, bool watched) {
                // A skipped advertisement earns no revive.
                if (!self || !watched) return;
                // The revive does not wait for the request to the supply module, which comes last;
                // a missing module skips only that request.
                WithController(&NetGameController::ReviveStandAlone);
                self->PresentView(false);
                if (NetFreeSupplyModule* supply = NetFreeSupplyModule::Instance(self->entity().world()))
                    supply->RequestReviveAfterAD();
            });
        }));
}

// The offer is closed before the game over is passed on, so a view opened by the game over does
// not meet it still on screen.
void ReviveView::OnCancelButtonClick() {
    PresentView(false);
    if (NetGameController* controller = NetGameController::instance()) controller->GameOverStandAlone(false, false);
}

// ---------------------------------------------------------------- pause view

PauseView* PauseView::instance() { return SceneInstance<PauseView>::Get(); }

void PauseView::Awake() {
    SceneInstance<PauseView>::Set(*this);
    resumeClick_.Bind(resumeButton.get(), [this] { OnResumeButtonClick(); });
    restartClick_.Bind(restartButton.get(), [this] { OnRestartButtonClick(); });
    quitClick_.Bind(quitButton.get(), [this] { OnQuitButtonClick(); });
}

// Closes itself before resuming. The showGameView hook also closes an active pause view, so a
// resume that does not start from this button clears it too.
void PauseView::OnResumeButtonClick() {
    PresentView(false);
    WithController(&NetGameController::ResumeStandAlone);
}
void PauseView::OnRestartButtonClick() { WithController(&NetGameController::RestartStandAloneLevel); }
// The result depends on the given name alone: ConstructTestScene leads to ConstructScene, and
// other names lead to the home scene.
std::string PauseView::QuitTarget(std::string_view activeScene) {
    return std::string(activeScene == kConstructTestScene ? kConstructScene : TNetworkManager::SceneName_Home);
}

void PauseView::OnQuitButtonClick() { QuitLevel(QuitTarget(engine::SceneManager::GetActiveScene().name)); }

// ---------------------------------------------------------------- hooks

namespace {
// The result tells the caller whether the scene has such a view. Only the revive hook uses it; the
// other hooks accept that nothing opens.
template <typename View>
bool Present(bool present) {
    View* view = View::instance();
    if (!view) return false;
    view->PresentView(present);
    return true;
}
}  // namespace

// A copy of the current set is changed and registered again as a whole. Hooks set earlier in the
// same slots are replaced, so the order of registration decides who wins them.
void RegisterBattleViewHooks() {
    StandAloneFlowHooks::Hooks hooks = StandAloneFlowHooks::Registered();
    // The one hook with a fallback: with no view there is no button through which the player could
    // choose.
    hooks.showReviveView = [](NetGameController& controller) {
        // A level without the view keeps the headless default.
        if (!Present<ReviveView>(true)) controller.DefaultReviveChoice();
    };
    hooks.showPauseView = [](NetGameController&) { Present<PauseView>(true); };
    hooks.showGameView = [](NetGameController&) {
        if (PauseView* pause = PauseView::instance(); pause && pause->entity().activeSelf()) pause->PresentView(false);
        Present<GameViewController>(true);
    };
    hooks.showEndView = [](NetGameController&) { Present<EndGameViewController>(true); };
    hooks.showLevelResult = [](NetGameController&, const FinishLevelCallBack& cb) {
        LevelResultViewController* view = LevelResultViewController::instance();
        if (!view) return;
        view->InitByCallBack(cb);
        view->PresentView(true);
    };
    // Only a quit to the home scene changes the wait mode; leaving for ConstructScene keeps it as
    // it was.
    hooks.onQuitStandAlone = [](const std::string& sceneName) {
        // The home scene opens on the level selection after a level.
        if (sceneName == TNetworkManager::SceneName_Home)
            HomeSceneController::waitMode() = HomeSceneWaitMode::StandAloneLevelMode;
    };
    StandAloneFlowHooks::Register(std::move(hooks));
}

// The strings are the names template data uses for the fields, so they have to stay as spelled,
// coinBunus included. canvas3DCtrl is not among them because PresentView finds it in the scene.
void RegisterGameViewControllerTypes() {
    AdvanceView::RegisterType<GameViewController>("GameViewController")
        .Field("dontCtrlScoreView", &GameViewController::dontCtrlScoreView);
    AdvanceView::RegisterType<LevelResultViewController>("LevelResultViewController")
        .Field("playerNameText", &LevelResultViewController::playerNameText)
        .Field("passLevelText", &LevelResultViewController::passLevelText)
        .Field("killTankCountText", &LevelResultViewController::killTankCountText)
        .Field("healthPercentText", &LevelResultViewController::healthPercentText)
        .Field("gotCubeText", &LevelResultViewController::gotCubeText)
        .Field("totalScoreText", &LevelResultViewController::totalScoreText)
        .Field("coinBunus", &LevelResultViewController::coinBunus)
        .Field("quitButton", &LevelResultViewController::quitButton)
        .Field("nextGameButton", &LevelResultViewController::nextGameButton);
    AdvanceView::RegisterType<EndGameViewController>("EndGameViewController")
        .Field("nextGameButton", &EndGameViewController::nextGameButton)
        .Field("restartButton", &EndGameViewController::restartButton)
        .Field("quitButton", &EndGameViewController::quitButton)
        .Field("reviveButton", &EndGameViewController::reviveButton);
    AdvanceView::RegisterType<ReviveView>("ReviveView")
        .Field("reviveButton", &ReviveView::reviveButton)
        .Field("cancelButton", &ReviveView::cancelButton);
    AdvanceView::RegisterType<PauseView>("PauseView")
        .Field("resumeButton", &PauseView::resumeButton)
        .Field("restartButton", &PauseView::restartButton)
        .Field("quitButton", &PauseView::quitButton);
}

}  // namespace game
