// The stand-alone level operations of the game controller: the revive offer
// and the revive, the end of the level, pause and resume, restart, the next
// level and leaving. All of it runs on the phone's server role, which has no
// client in a stand-alone level.
#include <optional>

#include "combat/bodies/NetTankBody.h"
#include "combat/life/BaseCampObject.h"
#include "engine/core/Entity.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/core/WorldLocal.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/EntityTemplate.h"
#include "engine/scene/SceneManager.h"
#include "framework/core/BlackImageController.h"
#include "framework/core/DLoger.h"
#include "framework/core/TankBaseSceneController.h"
#include "data/store/PlayerData.h"
#include "match/game/GameOverDetector.h"
#include "match/game/NetGameController.h"
#include "match/game/PlayerTankSetter.h"
#include "match/game/PendingLevelResults.h"
#include "match/game/StandAloneFlowHooks.h"
#include "match/map/ReviveRegion.h"
#include "match/network/LocalHostAdmission.h"
#include "match/network/TankNetWorkManager.h"
#include "netcode/roles/NetworkServer.h"
#include "wire/connection/TNetworkManager.h"

namespace game {

// A value outside the four named states falls through the switch and reads "Unknown", so the
// result can go straight into a log line.
std::string_view StandAloneStateName(StandAloneState state) {
    switch (state) {
        case StandAloneState::Playing: return "Playing";
        case StandAloneState::DelayingTryRevive: return "DelayingTryRevive";
        case StandAloneState::GameOverVictory: return "GameOverVictory";
        case StandAloneState::GameOverDefeated: return "GameOverDefeated";
    }
    return "Unknown";
}

engine::Event<StandAloneState>& NetGameController::onStandAloneStateChanged() {
    return engine::WorldLocal<engine::Event<StandAloneState>, struct StandAloneStateTag>::Current();
}
engine::Event<NetTankBody&>& NetGameController::onStandAloneRevived() {
    return engine::WorldLocal<engine::Event<NetTankBody&>, struct StandAloneRevivedTag>::Current();
}

// Listeners hear real changes alone: setting the present state again returns early. The field is
// written before the event goes out, so a listener that reads the state back gets the new value.
void NetGameController::SetStandAloneState(StandAloneState state) {
    if (standAloneState_ == state) return;
    standAloneState_ = state;
    onStandAloneStateChanged().Invoke(state);
}

// Returns null when the type has no template or the instantiation fails, so callers must check.
// With an active server the tank is also spawned through it; without one it stays a plain local
// entity.
engine::Entity* NetGameController::CreateTank_StandAlone(const engine::Vector3& position,
                                                         const engine::Quaternion& rotation, TankType type,
                                                         engine::Transform* parent) {
    const engine::EntityTemplate* tmpl = LocalHostAdmission::TankTemplate(type);
    if (!tmpl) {
        DLoger::LError("No tank template for " + std::string(TankTypeName(type)));
        return nullptr;
    }
    engine::Entity* tank = engine::Instantiate(*tmpl, position, rotation, parent);
    if (!tank) return nullptr;
    if (auto* server = entity().world().FindService<netcode::NetworkServer>(); server && server->active())
        server->Spawn(*tank);
    return tank;
}

// ---------------------------------------------------------------- revive

void NetGameController::TryReviveStandAlone() {
    // Leaving Playing at once, before the delay, makes PauseStandAlone do nothing while the offer
    // is pending.
    SetStandAloneState(StandAloneState::DelayingTryRevive);
    DelayRealTimeAction(kReviveOfferDelay, [this] {
        // The clock stops when the offer appears, not when the delay begins, so the scene keeps
        // moving in between. Each way out has to deal with the stopped time: ReviveStandAlone sets
        // the scale back to 1, GameOverStandAlone leaves it at 0.
        engine::Time::SetTimeScale(0);
        if (const auto& show = StandAloneFlowHooks::Registered().showReviveView) show(*this);
        else DefaultReviveChoice();
    });
}

// Stands in for the player's choice when no revive view is registered. With defaultFreeRevives at
// 2, the first two offers revive and the third ends the level as a defeat without the cube.
void NetGameController::DefaultReviveChoice() {
    if (defaultFreeRevives > 0) {
        --defaultFreeRevives;
        ReviveStandAlone();
    } else {
        GameOverStandAlone(false, false);
    }
}

void NetGameController::ReviveStandAlone() {
    // The flag is set when a revive is scheduled and cleared at the end of DelayedRevive. A second
    // call in that gap returns here, so one death cannot schedule two new tanks.
    if (reviving) return;
    auto* tank = dynamic_cast<NetTankBody*>(BaseCampObject::localCampObject(entity().world()));
    if (tank) {
        engine::Vector3 point;
        // Stays empty when the point comes from the ray branch; DelayedRevive then uses the
        // identity rotation.
        std::optional<engine::Quaternion> rotation;
        engine::Transform& t = tank->transform();
        // The place is chosen in order: the current revive region with its rotation, else just
        // above the tank's own position if it still has collision, else the ground found by a ray.
        if (ReviveRegion* region = ReviveRegion::currentRegion()) {
            point = region->transform().position();
            rotation = region->transform().rotation();
        } else if (tank->HasCollision()) {
            point = t.position() + engine::Vector3{0, kReviveLift, 0};
            rotation = t.rotation();
        } else {
            // The ray starts at the fixed height kReviveRayHeight over the tank's x and z and goes
            // straight down, so the tank's own height does not matter. A hit gives the surface
            // point; a miss falls back to the tank's position raised by kReviveLift.
            const engine::Vector3 from{t.position().x, kReviveRayHeight, t.position().z};
            engine::RaycastHit hit;
            auto& physics = entity().world().Service<engine::PhysicsWorld>();
            if (physics.Raycast(from, engine::Vector3{0, -1, 0}, kReviveRayLength,
                                engine::LayerMask::GetMask({"Default"}), engine::QueryTriggerInteraction::UseGlobal,
                                &hit))
                point = hit.point;
            else point = t.position() + engine::Vector3{0, kReviveLift, 0};
        }
        // Type, point and rotation are read before the tank is destroyed below, and the delayed
        // call captures copies of them, because the old tank will be gone when it runs.
        const TankType type = tank->tankType();
        t.SetParent(nullptr);
        reviving = true;
        DelayAction(kReviveDelay, [this, point, rotation, type] { DelayedRevive(point, rotation, type); });
        // The removal mirrors CreateTank_StandAlone: through the server when one is active,
        // otherwise as a plain local object.
        if (auto* server = entity().world().FindService<netcode::NetworkServer>(); server && server->active())
            server->Destroy(tank->entity());
        else engine::Object::Destroy(&tank->entity());
    }
    // Undoes the zero scale set by the offer, so that play moves again while the revive waits.
    // This and the game view also happen when there was no local tank and nothing was scheduled.
    engine::Time::SetTimeScale(1);
    if (const auto& show = StandAloneFlowHooks::Registered().showGameView) show(*this);
}

// Second half of ReviveStandAlone, run after kReviveDelay. It builds the new tank under the setter
// when there is one, tells the detector and the region, and then reopens play.
void NetGameController::DelayedRevive(engine::Vector3 point, std::optional<engine::Quaternion> rotation,
                                      TankType type) {
    PlayerTankSetter* setter = PlayerTankSetter::instance();
    engine::Entity* tank = CreateTank_StandAlone(point, rotation.value_or(engine::Quaternion::identity), type,
                                                 setter ? &setter->transform() : nullptr);
    // Init runs after the new tank exists and is skipped if creation failed.
    if (tank && setter) setter->Init();
    if (GameOverDetector* detector = GameOverDetector::Instance()) detector->Revive();
    // The current region is looked up again here, while the point was fixed when the revive was
    // requested, so the two need not belong to the same region.
    if (ReviveRegion* region = ReviveRegion::currentRegion()) region->OnRevive();
    SetStandAloneState(StandAloneState::Playing);
    // Cleared before the revived event, so a listener already finds the state at Playing and may
    // start another revive. The event needs a tank with a NetTankBody and is not raised without
    // one.
    reviving = false;
    if (auto* body = tank ? tank->GetComponent<NetTankBody>() : nullptr) onStandAloneRevived().Invoke(*body);
}

// ---------------------------------------------------------------- the end

void NetGameController::GameOverStandAlone(bool win, bool gotCube) {
    engine::Time::SetTimeScale(0);
    // A defeat shows the end view and stops here: nothing is kept or sent, and gotCube has no
    // effect.
    if (!win) {
        SetStandAloneState(StandAloneState::GameOverDefeated);
        if (const auto& show = StandAloneFlowHooks::Registered().showEndView) show(*this);
        return;
    }
    SetStandAloneState(StandAloneState::GameOverVictory);
    const TankType tankType = TankBaseSceneController::GetStandAloneSceneTankType();
    const int index = TankBaseSceneController::GetCurrentStandAloneSceneIndex();
    const char state = static_cast<char>(gotCube ? LevelState::PassedAndGotCube : LevelState::PassedButNotGotCube);
    // SendFinishLevel and RetryFinishLevel read the result from this member, so it must be set
    // before either can send.
    finishing_ = PendingLevelResults::Result{tankType, index, state};
    // Kept before it is sent: a reply that never comes must not lose the win.
    PendingLevelResults::Add(*finishing_);
    // Covers the case where no reply comes in this session: the kept result goes out again after a
    // later login.
    PendingLevelResults::SendAgainAtEachLogin(entity().world());
    SendFinishLevel();
}

void NetGameController::RetryFinishLevel() {
    // A retry needs a won level and no reply so far. Before a win there is no result to send, and
    // SendFinishLevel reads finishing_ without checking it.
    if (!finishing_ || finishReplied_) return;
    SendFinishLevel();
}

void NetGameController::SendFinishLevel() {
    // The copy goes into the reply handler, which must know the level even if this controller no
    // longer exists.
    const PendingLevelResults::Result result = *finishing_;
    const int attempt = ++finishAttempt_;
    const engine::Handle<NetGameController> self(this);
    StandAloneFlowHooks::RequestFinishLevel(
        result.tankType, result.index, result.state, [self, result](const FinishLevelCallBack& reply) {
            // Comes before the check of self, so the kept entry is removed even when the
            // controller is gone or has already handled a reply. Otherwise it would be sent again
            // at the next login.
            PendingLevelResults::Acknowledge(result.tankType, result.index);
            // A late reply still shows the result, even after the give-up.
            if (!self || self->finishReplied_) return;
            // Set before the view is shown, so a second reply, for instance to an earlier attempt,
            // does not show the result twice.
            self->finishReplied_ = true;
            if (const auto& show = StandAloneFlowHooks::Registered().showLevelResult) show(*self, reply);
        });
    // The reply may arrive inside the request call itself, and then no timer is needed. The delay
    // counts real time because GameOverStandAlone has set the time scale to 0.
    if (!finishReplied_) DelayRealTimeAction(kFinishLevelGiveUp, [this, attempt] { FinishLevelGivenUp(attempt); });
}

// Example: the first request starts a timer with attempt 1, and a retry raises finishAttempt_ to
// 2. When the first timer fires, 1 differs from 2 and it returns; the second timer decides.
void NetGameController::FinishLevelGivenUp(int attempt) {
    // Only the latest request gives up; a retry has its own time.
    if (finishReplied_ || attempt != finishAttempt_) return;
    DLoger::L("The finish-level reply did not come in time; the result is kept to be sent again", LogLevel::warning);
    if (const auto& show = StandAloneFlowHooks::Registered().showFinishLevelFailed) show(*this);
    else QuitStandAlone(std::string(TNetworkManager::SceneName_Home));
}

// ---------------------------------------------------------------- pause, restart, next, quit

void NetGameController::PauseStandAlone() {
    // Pausing works from Playing alone, so the pause view cannot cover a revive offer or an end
    // screen. The state itself stays Playing during a pause, which is why ResumeStandAlone has
    // none to restore.
    if (standAloneState_ != StandAloneState::Playing) return;
    engine::Time::SetTimeScale(0);
    if (const auto& show = StandAloneFlowHooks::Registered().showPauseView) show(*this);
}

void NetGameController::ResumeStandAlone() {
    engine::Time::SetTimeScale(1);
    if (const auto& show = StandAloneFlowHooks::Registered().showGameView) show(*this);
}

namespace {
// Runs `then` once the curtain is down, or at once without a curtain.
void BehindTheCurtain(std::function<void()> then) {
    // The action may run long after the caller has returned, so callers capture by value and look
    // up the network manager inside it.
    if (BlackImageController::instance()) BlackImageController::ShowBlackImage(true, std::move(then));
    else then();
}
}  // namespace

void NetGameController::RestartStandAloneLevel() {
    // The name is taken now, not behind the curtain, so the scene reloaded is the one active at
    // the time of the request.
    const std::string scene = engine::SceneManager::GetActiveScene().name;
    BehindTheCurtain([scene] {
        if (auto* manager = TankNetWorkManager::SharedManager()) manager->ServerChangeScene(scene);
    });
}

void NetGameController::StartNextStandAloneLevel() {
    const TankType tankType = TankBaseSceneController::GetStandAloneSceneTankType();
    const int index = TankBaseSceneController::GetCurrentStandAloneSceneIndex() + 1;
    const std::string levels = PlayerData::Singleton().GetTankLevels(tankType);
    // The text holds one character per level, so its length is the level count. With six
    // characters, leaving level 4 gives index 5 and plays it; leaving level 5 gives 6, which is
    // past the end, and the next stage is considered.
    if (index < static_cast<int>(levels.size())) {
        StandAloneFlowHooks::RequestPlayLevel(tankType, index);
        return;
    }
    if (TankBaseSceneController::IsLastLevelOfStage() && StandAloneFlowHooks::IfNextStageUnlocked(tankType)) {
        const auto next = static_cast<TankType>(static_cast<int>(tankType) + 1);
        // The next stage is the next enum value; an empty name means there is no such type, and
        // the call ends without a request.
        if (!TankTypeName(next).empty()) StandAloneFlowHooks::RequestPlayLevel(next, 0);
        return;
    }
    DLoger::LError("请求关卡不存在");
}

void NetGameController::QuitStandAlone(const std::string& sceneName) {
    // The hook runs before the curtain starts, while the level's server is still up.
    if (const auto& quitting = StandAloneFlowHooks::Registered().onQuitStandAlone) quitting(sceneName);
    BehindTheCurtain([sceneName] {
        TankNetWorkManager* manager = TankNetWorkManager::SharedManager();
        if (!manager) return;
        // The target scene is in place just for this StopServer call and emptied right after it,
        // so a later stop does not inherit it.
        manager->offlineScene = sceneName;
        manager->StopServer();
        manager->offlineScene.clear();
    });
}

}  // namespace game
