/*
 * Awake registers the HUD for its world and subscribes to the match's events, and Start then
 * decides which blocks stay visible and catches up on the team and scores. Events end in the
 * public setters, which write a label at once and, for the clock and the pop-up, arm timers.
 * Update alone runs those timers down: one for the clock, one for the pop-up's text and one for
 * closing the pop-up.
 */
#include "presentation/hud/GameInfoText.h"

#include "combat/life/BaseCampObject.h"
#include "data/tables/GamePlayModeType.h"
#include "engine/core/Entity.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/core/WorldLocal.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/core/TankBaseSceneController.h"
#include "framework/ui/BaseView.h"
#include "framework/ui/Localization.h"
#include "match/game/BaseGamePlayMode.h"
#include "match/game/NetGameController.h"
#include "presentation/hud/HudText.h"

namespace game {
namespace {

using HudOfWorld = engine::WorldLocal<engine::Handle<GameInfoText>>;

constexpr float kTeamLineX = 134;  // the side marker's distance from the middle

void Hide(engine::Entity* root) {
    if (root) root->SetActive(false);
}

// The scene's mode: the controller's wanted one, else the first in the scene.
BaseGamePlayMode* SceneMode(engine::World& world) {
    // An existing controller settles the answer even if its wanted mode is null; the search below
    // is for scenes without a controller.
    if (NetGameController* controller = NetGameController::instance()) return controller->WantGamePlayMode();
    for (engine::Entity* root : world.RootEntities())
        if (auto* mode = root->GetComponentInChildren<BaseGamePlayMode>(true)) return mode;
    return nullptr;
}

}  // namespace

GameInfoText* GameInfoText::instance() {
    const engine::World* world = engine::World::CurrentOrNull();
    return world ? instance(*world) : nullptr;
}

GameInfoText* GameInfoText::instance(const engine::World& world) {
    const engine::Handle<GameInfoText>* hud = HudOfWorld::Find(world);
    // Null covers both a world with no slot and a slot whose HUD is gone.
    return hud ? hud->get() : nullptr;
}

void GameInfoText::Awake() {
    HudOfWorld::In(entity().world()) = this;
    // What the match sends is shown wherever the scene has this HUD; the
    // stand-alone server raises the same events without a client.
    lastTimeSub_ = NetGameController::onSetLastTime().Subscribe([this](float t) { SetLastTime(t); });
    // The handlers capture this, so the subscriptions are held as members and must not outlive the
    // HUD.
    popUpSub_ = NetGameController::onSetPopUpText().Subscribe(
        [this](const std::string& key, float t) { SetPopUpTextLastTime(key, t); });
    stateSub_ = NetGameController::onGameStateChanged().Subscribe([this](GameState s) { OnGameState(s); });
    scoreASub_ = NetGameController::onTeamAScoreChanged().Subscribe([this](int s) { SetScoreA(s); });
    scoreBSub_ = NetGameController::onTeamBScoreChanged().Subscribe([this](int s) { SetScoreB(s); });
    // The final scores go through the same setters as running updates, so the same conditions
    // apply to them.
    resultSub_ = NetGameController::onShowGameResult().Subscribe(
        [this](GamePlayModeType, int a, int b, const std::vector<NetSimplePVPReport>&) {
            SetScoreA(a);
            SetScoreB(b);
        });
}

// The scene's mode decides in Start, once every entity of the scene is awake.
void GameInfoText::Start() {
    // In other scene types the three blocks are hidden and Start ends before it listens for the
    // local team.
    if (!TankBaseSceneController::IsSceneType({TankSceneType::GameOnLine})) {
        Hide(countDownRoot.get());
        Hide(scoreRoot.get());
        Hide(infoTextRoot.get());
        return;
    }
    // Online modes are either free-for-all or team modes: only a team mode
    // has two scores to show.
    BaseGamePlayMode* mode = SceneMode(entity().world());
    if (!mode || !mode->IsTeamMode()) {
        // Only the scores go; the clock and the information line stay. A scene in which no mode is
        // found is treated the same way.
        Hide(scoreRoot.get());
        return;
    }
    localTeamSub_ = BaseCampObject::onSetLocalTeamID(entity().world()).Subscribe([this](int t) { OnLocalTeamID(t); });
    // The team may have been set before this subscription existed, and the event alone would miss
    // that, so the current value is applied too.
    if (BaseCampObject::localTeamID() > 0) OnLocalTeamID(BaseCampObject::localTeamID());
    if (NetGameController* controller = NetGameController::instance()) {
        // Score events that arrived while the local team was unknown were dropped by the setters,
        // so the current totals are read here. This has to follow the team check above only for
        // the marker; the setters test the team themselves.
        SetScoreA(controller->teamAScore());
        SetScoreB(controller->teamBScore());
    }
}

void GameInfoText::OnDestroy() {
    auto& hud = HudOfWorld::In(entity().world());
    // The slot is cleared only by the HUD that holds it, so destroying an older one does not
    // unregister its replacement.
    if (hud.get() == this) hud = nullptr;
}

void GameInfoText::OnLocalTeamID(int team) {
    if (engine::RectTransform* line = teamLineRect.get()) {
        const engine::Vector2 at = line->anchoredPosition();
        // Team 1 puts the marker at x = -134 and other teams at 134; the height is kept.
        line->SetAnchoredPosition({team == 1 ? -kTeamLineX : kTeamLineX, at.y});
    }
}

void GameInfoText::OnGameState(GameState state) {
    // Other states leave the information line as it was.
    if (state != GameState::Init && state != GameState::InGame) return;
    BaseGamePlayMode* mode = SceneMode(entity().world());
    // Without a mode there is no key to look up, so the line keeps its text.
    if (!mode) return;
    SetInfoText(state == GameState::Init ? mode->InitModeString() : mode->InGameModeString());
}

void GameInfoText::SetLastTime(float t) {
    startLastTime = true;
    lastTime = t;
    countDownString = HudText::MinutesSeconds(lastTime);
    HudText::Set(countDownText.get(), countDownString);
}

void GameInfoText::SetInfoText(std::string_view key) { HudText::Set(infoText.get(), Localization::Get(key)); }

void GameInfoText::SetScoreA(int score) {
    // Team ids count from 1 here, so 0 or less means the team is not known yet.
    if (!scoreA || !scoreB || BaseCampObject::localTeamID() <= 0) return;
    scoreA->SetText(std::to_string(score));
}

void GameInfoText::SetScoreB(int score) {
    if (!scoreA || !scoreB || BaseCampObject::localTeamID() <= 0) return;
    scoreB->SetText(std::to_string(score));
}

void GameInfoText::SetPopUpTextLastTime(std::string_view key, float t) {
    // The format is kept so that Update can refill it each frame without another lookup. This
    // first text uses Number(t), while later ones use WholeSeconds.
    cachePopUpText = Localization::Get(key);
    popUpViewText = HudText::Format(cachePopUpText, HudText::Number(t));
    HudText::Set(popUpViewTextLabel.get(), popUpViewText);
    // Two timers start from the same t: popLastTime feeds the text and closePopTime closes the
    // view.
    startPopLastTime = true;
    popLastTime = t;
    checkClosePop = true;
    closePopTime = t;
    ShowPopUp(true);
}

void GameInfoText::ShowPopUp(bool show) {
    // The flag follows the request even when there is no view to present.
    popUpShowing = show;
    if (BaseView* view = popUpView.get()) view->PresentView(show);
}

void GameInfoText::Update() {
    const float dt = engine::Time::deltaTime();
    if (startLastTime) {
        lastTime -= dt;
        // The clock stops without another write, so a negative time is not shown: with 0.01 s left
        // and a 0.02 s frame, the label keeps the text made for 0.01.
        if (lastTime < 0) {
            startLastTime = false;
        } else {
            countDownString = HudText::MinutesSeconds(lastTime);
            HudText::Set(countDownText.get(), countDownString);
        }
    }
    if (startPopLastTime) {
        popLastTime -= dt;
        if (popLastTime < 0) {
            startPopLastTime = false;
        } else {
            popUpViewText = HudText::Format(cachePopUpText, std::to_string(HudText::WholeSeconds(popLastTime)));
            HudText::Set(popUpViewTextLabel.get(), popUpViewText);
        }
    }
    if (checkClosePop) {
        closePopTime -= dt;
        // The test is strict, so a pop-up opened with t = 0 still appears and closes at the next
        // update that has a positive frame time.
        if (closePopTime < 0) {
            checkClosePop = false;
            ShowPopUp(false);
        }
    }
}

void RegisterGameInfoTextTypes() {
    engine::ComponentRegistry::Register<GameInfoText>("GameInfoText")
        .Field("countDownRoot", &GameInfoText::countDownRoot)
        .Field("scoreRoot", &GameInfoText::scoreRoot)
        .Field("infoTextRoot", &GameInfoText::infoTextRoot)
        .Field("countDownText", &GameInfoText::countDownText)
        .Field("scoreA", &GameInfoText::scoreA)
        .Field("scoreB", &GameInfoText::scoreB)
        .Field("infoText", &GameInfoText::infoText)
        .Field("teamLineRect", &GameInfoText::teamLineRect)
        .Field("popUpView", &GameInfoText::popUpView)
        .Field("popUpViewText", &GameInfoText::popUpViewTextLabel);
}

}  // namespace game
