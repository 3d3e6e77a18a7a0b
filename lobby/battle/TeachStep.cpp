/*
 * Runs a tutorial level as a chain of steps under one root. The root's `Awake` links each child
 * step to the next sibling and hides those after the first, and a frame after `Start` it calls
 * `DoAction` on child 0. `DoAction` makes the step current, subscribes to the event its finish way
 * waits for and sets the local tank's controls. The event handlers filter what they hear and end
 * in `FinishStep`, which starts the next step or asks the root to end the level. `running_` makes
 * handlers ignore events outside the step's run, and `finished_` lets `FinishStep` work once.
 */
#include "lobby/battle/TeachStep.h"

#include "lobby/battle/LeadArrow.h"

#include <algorithm>

#include "combat/bodies/NetTankBody.h"
#include "combat/bodies/SkillTankBody.h"
#include "combat/bodies/SingleSkillTankBody.h"
#include "combat/life/BaseCampObject.h"
#include "combat/life/BaseLifeObject.h"
#include "combat/projectiles/ExplosionObject.h"
#include "combat/weapons/BaseTurret.h"
#include "engine/core/LayerMask.h"
#include "engine/core/WorldLocal.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/tools/TTool.h"
#include "match/game/NetGameController.h"
#include "match/map/CubeBonus.h"
#include "touch/GestureSource.h"

namespace game {
namespace {
using CurrentStep = engine::WorldLocal<engine::Handle<TeachStep>, struct CurrentTeachStepTag>;
}

// The enum values have gaps, so a number outside the list, such as 3, matches no case and gives
// "Unknown".
std::string_view TeachStep::FinishWayName(FinishWay way) {
    switch (way) {
        case FinishWay::OnTankEnter: return "OnTankEnter";
        case FinishWay::OnEnemyTankDead: return "OnEnemyTankDead";
        case FinishWay::OnSwipeUp: return "OnSwipeUp";
        case FinishWay::OnSwipeDown: return "OnSwipeDown";
        case FinishWay::OnTimeDelay: return "OnTimeDelay";
        case FinishWay::OnExplosion: return "OnExplosion";
    }
    return "Unknown";
}

// Null until a `DoAction` has run in this world. `FinishStep` does not clear the entry; the next
// step's `DoAction` replaces it.
TeachStep* TeachStep::currentTeachStep() {
    const engine::Handle<TeachStep>* step = CurrentStep::CurrentOrNull();
    return step ? step->get() : nullptr;
}

// Raised by `FinishStep` before the next step starts, so during the call `running()` of the passed
// step is already false and the next step's controls and hint are not yet set.
engine::Event<TeachStep&>& TeachStep::onTeachStepFinished() {
    return engine::WorldLocal<engine::Event<TeachStep&>, struct TeachStepFinishedTag>::Current();
}

engine::Vector2 TeachStep::ScreenPoint() const {
    const engine::Camera* camera = engine::Camera::main();
    if (!camera) return {};
    const engine::Vector3 p = camera->WorldToScreenPoint(transform().position());
    return {p.x, p.y};
}

// Up wins when either the finish way or the hint asks for it. `DoAction` picks the hand hint and
// `OnSwipeEnd` picks the skill by this one test, so the two agree.
bool TeachStep::SwipeUpWay() const { return finishWay == FinishWay::OnSwipeUp || gestureType == GestureType::SwipUp; }

void TeachStep::DoAction() {
    engine::World& world = entity().world();
    CurrentStep::In(world) = this;
    running_ = true;
    if (TController* intro = introText.get()) intro->Play(true);
    // The marker is only ever hidden here, so a step that wants it shown relies on it being active
    // already.
    if (!showLocateImage)
        if (engine::Entity* image = locateImage.get()) image->SetActive(false);

    GesturesController* gestures = GesturesController::instance();
    const bool swipeWay = finishWay == FinishWay::OnSwipeUp || finishWay == FinishWay::OnSwipeDown;
    const bool swipeHint = gestureType == GestureType::SwipUp || gestureType == GestureType::SwipDown;
    // A swipe hint on a step with another finish way also listens: an `OnTankEnter` step with
    // `SwipUp` can fire the first skill on a swipe and still waits for the tank. Enemy steps are
    // kept out because they must reach the next branch, which fills their pool.
    if (swipeWay || (swipeHint && finishWay != FinishWay::OnEnemyTankDead)) {
        swipeSub_ =
            touch::GestureSource::Of(world).onSwipeEnd.Subscribe([this](const touch::Gesture& g) { OnSwipeEnd(g); });
        if (gestures) {
            if (SwipeUpWay()) gestures->ShowSwipUpGesture(&transform());
            else gestures->ShowSwipDownGesture(&transform());
        }
    } else if (finishWay == FinishWay::OnEnemyTankDead) {
        // The pool is rebuilt at the start so that `OnDeath` can tell this step's targets from
        // other deaths in the world. The step ends when the last of them dies, so it needs at
        // least one life object below it.
        enemyTanksPool.clear();
        for (BaseLifeObject* enemy : entity().GetComponentsInChildren<BaseLifeObject>(true)) {
            enemy->SetControledByPlayer(false);
            enemyTanksPool.emplace_back(enemy);
        }
        deathSub_ = BaseLifeObject::onLifeObjectDead(world).Subscribe([this](BaseLifeObject& d) { OnDeath(d); });
        if (gestures && gestureType != GestureType::None) gestures->ShowGestureType(gestureType, &transform());
    } else if (finishWay == FinishWay::OnExplosion) {
        // An explosive that is missing or has already gone off will raise no event to wait for, so
        // the step finishes at once. The return matters: `FinishStep` may already have started the
        // next step and set its controls, and running on to `ApplyControls` would overwrite them
        // with this step's.
        ExplosionObject* explosive = fiWayExploObject.get();
        if (!explosive || explosive->Exploded()) {
            FinishStep();
            return;
        }
        explosionSub_ = explosive->onTriggerExplosion.Subscribe([this] { FinishStep(); });
    }

    // The cast gives null when there is no local object or it is not a `NetTankBody`; the step
    // then runs without touching any controls.
    if (auto* tank = dynamic_cast<NetTankBody*>(BaseCampObject::localCampObject(world))) ApplyControls(*tank);
}

// A pair with neither flag set leaves the control as it was, so settings carry over between steps:
// a `stopMove` in step 0 holds until a later step sets `canMove`.
void TeachStep::ApplyControls(NetTankBody& tank) const {
    // The first of each pair wins when a template sets both.
    if (canMove) tank.canMove = true;
    else if (stopMove) tank.canMove = false;
    if (BaseTurret* turret = tank.turret.get()) {
        if (canFire) turret->fireCD.SetEnable(true);
        else if (stopFire) turret->fireCD.SetEnable(false);
    }
    // The two skills are tested by separate casts, so a tank whose type lacks one of them skips
    // just that pair.
    if (auto* first = dynamic_cast<SingleSkillTankBody*>(&tank)) {
        if (activateFirstSkill) first->firstSkillCD.SetEnable(true);
        else if (disableFirstSkill) first->firstSkillCD.SetEnable(false);
    }
    if (auto* second = dynamic_cast<SkillTankBody*>(&tank)) {
        if (activateSecondSkill) second->secondSkillCD.SetEnable(true);
        else if (disableSecondSkill) second->secondSkillCD.SetEnable(false);
    }
}

// Any solid collider on the Tank layer whose parent chain holds a camp object of team 0 finishes
// the step, not just the local player's tank. The step's own finish way is checked first because
// this callback needs no subscription and can arrive for any kind of step.
void TeachStep::OnTriggerEnter(engine::Collider& other) {
    if (!running_ || finishWay != FinishWay::OnTankEnter || other.isTrigger()) return;
    if (other.entity().layer() != engine::LayerMask::NameToLayer("Tank")) return;
    const auto* camp = other.GetComponentInParent<BaseCampObject>();
    if (!camp || camp->teamID() != 0) return;
    FinishStep();
}

// Hears every death in the world and drops those not in the pool. With three enemies the pool goes
// 3, 2, 1, 0 and the step finishes at 0; a second report of the same enemy finds nothing and
// changes nothing.
void TeachStep::OnDeath(BaseLifeObject& dead) {
    if (!running_) return;
    const auto it =
        std::find_if(enemyTanksPool.begin(), enemyTanksPool.end(), [&](const auto& h) { return h.get() == &dead; });
    if (it == enemyTanksPool.end()) return;
    enemyTanksPool.erase(it);
    if (!enemyTanksPool.empty()) return;
    deathSub_ = {};
    FinishStep();
}

void TeachStep::OnSwipeEnd(const touch::Gesture& gesture) {
    if (!running_) return;
    // A swipe that starts on a button is the button's.
    if (TTool::IfHitUI(gesture.startPosition, true)) return;
    // Only the sign of the vertical travel counts, and a swipe with no vertical travel is ignored.
    // A swipe finish way accepts its direction outright, while a hint alone accepts it only with
    // `gestureActivateSkill`.
    const float dy = gesture.position.y - gesture.startPosition.y;
    const bool up =
        dy > 0 && (finishWay == FinishWay::OnSwipeUp || (gestureType == GestureType::SwipUp && gestureActivateSkill));
    const bool down = dy < 0 && (finishWay == FinishWay::OnSwipeDown ||
                                 (gestureType == GestureType::SwipDown && gestureActivateSkill));
    if (!up && !down) return;
    const engine::Vector2 point = ScreenPoint();
    // Compares squares to avoid a root. With the tolerance of 50 the limit is 2500: a start 30
    // pixels across and 40 up gives 900 + 1600 = 2500 and passes, while 31 and 40 gives 2561 and
    // is refused.
    if (!gestureAtAnywhere) {
        const float dx = gesture.startPosition.x - point.x, dys = gesture.startPosition.y - point.y;
        if (dx * dx + dys * dys > gestureTolerance * gestureTolerance) return;
    }
    auto* tank = dynamic_cast<NetTankBody*>(BaseCampObject::localCampObject(entity().world()));
    // A missing tank, or one without the skill, fires nothing, but the swipe still counts and the
    // step goes on below.
    if (SwipeUpWay()) {
        if (auto* first = dynamic_cast<SingleSkillTankBody*>(tank)) first->InterActivateFirstSkill(point);
    } else if (auto* second = dynamic_cast<SkillTankBody*>(tank)) {
        second->InterActivateSecondSkill(point);
    }
    // One accepted swipe is enough. A step with another finish way stops listening here but keeps
    // running until its own condition is met.
    swipeSub_ = {};
    if (finishWay == FinishWay::OnSwipeUp || finishWay == FinishWay::OnSwipeDown) FinishStep();
}

void TeachStep::CheckOnChildrenDisable() {
    if (transform().childCount() > 0 && !transform().GetChild(0)->entity().activeSelf()) FinishStep();
}

// The flags are set before anything is called, so a listener that calls back into `FinishStep`
// returns at the first line. The hints are closed before the next step starts, because closing
// them later would also remove the hint that step has just shown.
void TeachStep::FinishStep() {
    if (finished_) return;
    finished_ = true;
    running_ = false;
    swipeSub_ = {};
    deathSub_ = {};
    explosionSub_ = {};
    if (GesturesController* gestures = GesturesController::instance()) gestures->CloseAllGesture();
    if (TController* intro = introText.get()) intro->Play(false);
    onTeachStepFinished().Invoke(*this);

    engine::Entity* next = nextTeachStep.get();
    // A null next marks the last step. A next entity that is already active is neither activated
    // nor started, so the chain relies on the root's `Awake` having hidden it.
    if (!next) {
        if (auto* root = GetComponentInParent<TeachStepRoot>()) root->EndLevelLater();
    } else if (!next->activeSelf()) {
        next->SetActive(true);
        if (auto* step = next->GetComponent<TeachStep>()) step->DoAction();
    }
    // The enemies of such a step are its children and stay in the battle.
    if (finishWay == FinishWay::OnEnemyTankDead) {
        if (engine::Entity* image = locateImage.get()) image->SetActive(false);
        return;
    }
    // Comes last because this component belongs to the entity being destroyed.
    engine::Object::Destroy(&entity());
}

// ---------------------------------------------------------------- the root

void TeachStepRoot::Awake() {
    // With three child steps the links run 0 to 1 to 2 to null, and steps 1 and 2 are hidden
    // together with their intro texts. Children without a `TeachStep` are left as they are.
    const engine::Transform& t = transform();
    for (int i = 0; i < t.childCount(); ++i) {
        engine::Entity& child = t.GetChild(i)->entity();
        auto* step = child.GetComponent<TeachStep>();
        if (!step) continue;
        step->nextTeachStep = i + 1 < t.childCount() ? &t.GetChild(i + 1)->entity() : nullptr;
        if (i == 0) continue;
        child.SetActive(false);
        if (TController* intro = step->introText.get()) intro->entity().SetActive(false);
    }
}

void TeachStepRoot::Start() { StartCoroutine(StartFirstStep()); }

// Waiting a frame keeps `DoAction` out of the middle of the level's `Start` calls. A root with no
// children does nothing, so such a level is not won from here.
engine::Routine TeachStepRoot::StartFirstStep() {
    co_await engine::NextFrame{};
    if (transform().childCount() == 0) co_return;
    if (auto* step = transform().GetChild(0)->entity().GetComponent<TeachStep>()) step->DoAction();
}

// The coroutine runs on the root because the last step may destroy its own entity right after
// asking for the end.
void TeachStepRoot::EndLevelLater() { StartCoroutine(Victory()); }

engine::Routine TeachStepRoot::Victory() {
    // Real time, so a paused or slowed game clock does not stretch the wait.
    co_await engine::WaitForSecondsRealtime{TeachStep::kVictoryDelay};
    // A level that has ended meanwhile (its enemies destroyed, the player's
    // tank lost) keeps the end it has.
    NetGameController* controller = NetGameController::instance();
    if (controller && controller->StandAloneGameState() == StandAloneState::Playing)
        controller->GameOverStandAlone(true, CubeBonus::gotCubeBonus());
}

// Uses the same precedence as `ApplyControls`. Child 0 with `OnTankEnter`, `canMove` and
// `stopFire` becomes "0 OnTankEnter CanMove StopFire". A child without a step keeps its name but
// still uses up an index.
void TeachStepRoot::UpdateNameAndSet() {
    const engine::Transform& t = transform();
    for (int i = 0; i < t.childCount(); ++i) {
        engine::Entity& child = t.GetChild(i)->entity();
        const auto* s = child.GetComponent<TeachStep>();
        if (!s) continue;
        std::string name = std::to_string(i) + " " + std::string(TeachStep::FinishWayName(s->finishWay));
        if (s->canMove) name += " CanMove";
        else if (s->stopMove) name += " StopMove";
        if (s->canFire) name += " CanFire";
        else if (s->stopFire) name += " StopFire";
        if (s->activateFirstSkill) name += " ActSkill1";
        else if (s->disableFirstSkill) name += " DisSkill1";
        if (s->activateSecondSkill) name += " ActSkill2";
        else if (s->disableSecondSkill) name += " DisSkill2";
        if (s->introText) name += " IntroText";
        child.SetName(name);
    }
}

// The strings are the names under which template data finds the members, so renaming one breaks
// templates that use it. `nextTeachStep` is absent because the root sets it.
void RegisterTeachStepTypes() {
    using engine::ComponentRegistry;
    ComponentRegistry::Register<TeachStep>("TeachStep")
        .Field("finishWay", &TeachStep::finishWay)
        .Field("fiWayExploObject", &TeachStep::fiWayExploObject)
        .Field("showLocateImage", &TeachStep::showLocateImage)
        .Field("locateImage", &TeachStep::locateImage)
        .Field("gestureType", &TeachStep::gestureType)
        .Field("gestureActivateSkill", &TeachStep::gestureActivateSkill)
        .Field("gestureAtAnywhere", &TeachStep::gestureAtAnywhere)
        .Field("canMove", &TeachStep::canMove)
        .Field("stopMove", &TeachStep::stopMove)
        .Field("canFire", &TeachStep::canFire)
        .Field("stopFire", &TeachStep::stopFire)
        .Field("activateFirstSkill", &TeachStep::activateFirstSkill)
        .Field("disableFirstSkill", &TeachStep::disableFirstSkill)
        .Field("activateSecondSkill", &TeachStep::activateSecondSkill)
        .Field("disableSecondSkill", &TeachStep::disableSecondSkill)
        .Field("introText", &TeachStep::introText)
        .Field("doGameOver", &TeachStep::doGameOver)
        .Field("messageShowed", &TeachStep::messageShowed);
    ComponentRegistry::Register<TeachStepRoot>("TeachStepRoot");
    ComponentRegistry::Register<LeadArrow>("LeadArrow").Field("animation", &LeadArrow::animation);
}

}  // namespace game
