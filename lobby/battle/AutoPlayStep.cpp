/*
 * Plays a scripted battle demonstration as a chain of child entities. The root's Awake hides the
 * steps and links each to its next sibling; its Start activates the first and calls DoAction. A
 * step waits out its delay, then Control switches objects and panels and picks the action by mode.
 * Every mode but GameOver leads to FinisheStep, which starts the next step and hides its own
 * entity. Move and combo modes only raise a flag in Control, and Update advances them frame by
 * frame. The open panel and the finished event are shared by the steps of a world.
 */
#include "lobby/battle/AutoPlayStep.h"

#include <cstdio>

#include "combat/bodies/NetTankBody.h"
#include "combat/bodies/SingleSkillTankBody.h"
#include "combat/bodies/SkillTankBody.h"
#include "combat/life/BaseCampObject.h"
#include "combat/weapons/BaseTurret.h"
#include "engine/core/Time.h"
#include "engine/core/WorldLocal.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/tools/GoToPosition.h"
#include "lobby/battle/GesturesController.h"
#include "match/game/NetGameController.h"
#include "match/game/PlayerTankSetter.h"
#include "presentation/camera/CameraController.h"
#include "roster/kongfutank/BaseKongFu.h"
#include "roster/kongfutank/KongFuTankTurret.h"
#include "wire/connection/TNetworkManager.h"

namespace game {

std::string_view AutoPlayStep::ControlModeName(ControlMode mode) {
    switch (mode) {
        case ControlMode::Fire: return "Fire";
        case ControlMode::FirstSkill: return "FirstSkill";
        case ControlMode::SecondSkill: return "SecondSkill";
        case ControlMode::Move: return "Move";
        case ControlMode::GameOver: return "GameOver";
        case ControlMode::Idle: return "Idle";
        case ControlMode::ChangeProtagonist: return "ChangeProtagonist";
        case ControlMode::KongFuComboKey: return "KongFuComboKey";
    }
    // Reached only by a number outside the enum. The switch has no default label, so a compiler
    // can warn when a new mode is left out.
    return "Unknown";
}

engine::Handle<TController>& AutoPlayStep::currentIntroText() {
    // The tag type keeps this slot apart from any other WorldLocal that holds the same value type.
    return engine::WorldLocal<engine::Handle<TController>, struct CurrentIntroTextTag>::Current();
}

engine::Event<AutoPlayStep&>& AutoPlayStep::onAutoPlayStepFinished() {
    return engine::WorldLocal<engine::Event<AutoPlayStep&>, struct AutoPlayStepFinishedTag>::Current();
}

engine::Vector2 AutoPlayStep::ComboKeyDirection(char key) {
    switch (key) {
        case '1': return {0, -1};
        case '2': return {-1, 0};
        case '3': return {1, 0};
        default: return {0, 1};
    }
}

// The way from tank to step on the ground plane: world z becomes the vector's y and height is
// dropped. A tank at (1, 0, 2) and a step at (4, 5, 6) give (3, 4).
engine::Vector2 AutoPlayStep::OffsetToStep() const {
    const NetTankBody* tank = targetTank.get();
    if (!tank) return {};
    const engine::Vector3 d = transform().position() - tank->transform().position();
    return {d.x, d.z};
}

void AutoPlayStep::DoAction() {
    // A target from the template wins. Otherwise the local camp object is taken, and the cast
    // leaves the handle empty when that is no NetTankBody.
    if (!targetTank) targetTank = dynamic_cast<NetTankBody*>(BaseCampObject::localCampObject(entity().world()));
    // Measured before the delay, so the first MoveFrame has an earlier offset to compare with. A
    // tank that passes the point during the wait therefore counts as arrived.
    lastVec = OffsetToStep();
    if (delay > 0) StartCoroutine(Wait(delay, &AutoPlayStep::Control));
    else Control();
}

engine::Routine AutoPlayStep::Wait(float seconds, void (AutoPlayStep::*then)()) {
    if (seconds > 0) co_await engine::WaitForSeconds{seconds};
    (this->*then)();
}

void AutoPlayStep::ActAfter(float seconds, void (AutoPlayStep::*then)()) {
    // Without a wait the action runs inside this call, so the step may already be finished when it
    // returns.
    if (seconds > 0) StartCoroutine(Wait(seconds, then));
    else (this->*then)();
}

void AutoPlayStep::Control() {
    // Activation comes first, so an object named in both lists ends up inactive.
    for (const auto& e : activateObjs)
        if (engine::Entity* obj = e.get()) obj->SetActive(true);
    for (const auto& e : disableObjs)
        if (engine::Entity* obj = e.get()) obj->SetActive(false);
    engine::Handle<TController>& current = currentIntroText();
    if (TController* close = closeIntroText.get()) {
        // The shared slot is cleared only if it holds this very panel. Clearing it regardless
        // would lose track of a panel another step opened, and the next opening could not close
        // it.
        if (current.get() == close) current = nullptr;
        close->Play(false);
    }
    if (TController* open = openIntroText.get()) {
        // Closes what an earlier step left open before the new panel takes the slot.
        if (TController* old = current.get()) old->Play(false);
        current = open;
        open->Play(true);
    }
    switch (controlMode) {
        case ControlMode::Fire: ShowTapGesture(); break;
        case ControlMode::FirstSkill: ShowSwipeUpGesture(); break;
        case ControlMode::SecondSkill: ShowSwipeDownGesture(); break;
        case ControlMode::Move: activateTankMove = true; break;
        // This mode does not call FinisheStep, so it raises no finished event.
        case ControlMode::GameOver:
            if (NetGameController* controller = NetGameController::instance())
                controller->QuitStandAlone(std::string(TNetworkManager::SceneName_Home));
            break;
        case ControlMode::Idle: FinisheStep(); break;
        case ControlMode::ChangeProtagonist: ChangeProtagonist(); break;
        case ControlMode::KongFuComboKey: activateComboKeys = true; break;
    }
    // Lets the next step overlap this one. After a mode that finished at once, such as Idle, the
    // successor is already running and StartNext does nothing.
    if (enableNextStepImmediately) StartNext();
}

void AutoPlayStep::ShowTapGesture() {
    GesturesController* gestures = GesturesController::instance();
    if (showGesture && gestures) gestures->ShowTapGesture(&transform());
    // This wait depends on showGesture alone, while the swipe hints below wait only when a
    // gestures controller is there to give a duration.
    ActAfter(showGesture ? kTapHintWait : 0, &AutoPlayStep::FireNow);
}

void AutoPlayStep::ShowSwipeUpGesture() {
    GesturesController* gestures = GesturesController::instance();
    float wait = 0;
    if (showGesture && gestures) {
        gestures->ShowSwipUpGesture(&transform());
        wait = gestures->SwipUpDuration();
    }
    ActAfter(wait, &AutoPlayStep::FirstSkillNow);
}

void AutoPlayStep::ShowSwipeDownGesture() {
    GesturesController* gestures = GesturesController::instance();
    float wait = 0;
    if (showGesture && gestures) {
        gestures->ShowSwipDownGesture(&transform());
        wait = gestures->SwipDownDuration();
    }
    ActAfter(wait, &AutoPlayStep::SecondSkillNow);
}

void AutoPlayStep::FireNow() {
    // Without a tank there is nothing to shoot with; the script goes on.
    if (NetTankBody* tank = targetTank.get())
        if (auto* turret = tank->entity().GetComponentInChildren<BaseTurret>())
            turret->RequestFireAt(transform().position());
    FinisheStep();
}

namespace {
// Skills are aimed by screen point, so the step's world position is projected through the main
// camera.
engine::Vector2 ScreenPointOf(const engine::Transform& t) {
    const engine::Camera* camera = engine::Camera::main();
    if (!camera) return {};
    const engine::Vector3 p = camera->WorldToScreenPoint(t.position());
    return {p.x, p.y};
}
}  // namespace

// The cast is the capability test: a tank of another kind skips the skill, but the step still
// finishes so the chain goes on. SecondSkillNow does the same with SkillTankBody.
void AutoPlayStep::FirstSkillNow() {
    if (auto* tank = dynamic_cast<SingleSkillTankBody*>(targetTank.get()))
        tank->ActivateFirstSkill(ScreenPointOf(transform()));
    FinisheStep();
}

void AutoPlayStep::SecondSkillNow() {
    if (auto* tank = dynamic_cast<SkillTankBody*>(targetTank.get()))
        tank->ActivateSecondSkill(ScreenPointOf(transform()));
    FinisheStep();
}

void AutoPlayStep::ChangeProtagonist() { StartCoroutine(HandOver()); }

engine::Routine AutoPlayStep::HandOver() {
    // The first activated object doubles as the root of the tank to take over; Control has already
    // switched it on.
    engine::Entity* root = activateObjs.empty() ? nullptr : activateObjs.front().get();
    PlayerTankSetter* setter = PlayerTankSetter::instance();
    if (root && setter) setter->ChangeControlTankForTeach(*root);
    engine::Camera* camera = engine::Camera::main();
    engine::Transform* rig = camera ? camera->transform().parent() : nullptr;
    CameraController* follow = rig ? rig->entity().GetComponent<CameraController>() : nullptr;
    // The follow controller is off while GoToPosition moves the rig, so that the two do not both
    // drive it. It returns after 1.43 s, 0.1 s later than the 1.33 s given to the move.
    if (follow) follow->SetEnabled(false);
    if (rig) {
        auto* mover = rig->entity().GetComponent<GoToPosition>();
        if (!mover) mover = rig->entity().AddComponent<GoToPosition>();
        if (auto* tank = BaseCampObject::localCampObject(entity().world()))
            mover->GoTo(tank->transform(), kHandOverTime);
    }
    // A raw pointer could dangle after the wait, so the controller crosses it as a handle and is
    // looked up again.
    const engine::Handle<CameraController> followHandle(follow);
    co_await engine::WaitForSeconds{kHandOverEnd};
    if (CameraController* f = followHandle.get()) f->SetEnabled(true);
    FinisheStep();
}

void AutoPlayStep::StartNext() {
    engine::Entity* next = nextTeach.get();
    // Both Control and FinisheStep come here, and the flag lets the successor start only once. The
    // last step has no next, which ends the chain.
    if (!next || nextStepActivated) return;
    nextStepActivated = true;
    next->SetActive(true);
    if (auto* step = next->GetComponent<AutoPlayStep>()) step->DoAction();
}

void AutoPlayStep::FinisheStep() {
    if (finished) return;
    // Set before listeners and the next step run, so nothing they call can finish this step twice.
    finished = true;
    activateTankMove = false;
    activateComboKeys = false;
    if (GesturesController* gestures = GesturesController::instance()) gestures->CloseAllGesture();
    onAutoPlayStepFinished().Invoke(*this);
    // Started before the entity hides: hiding it ends this step's routines.
    StartNext();
    entity().SetActive(false);
}

bool AutoPlayStep::InPlay() const {
    const NetGameController* controller = NetGameController::instance();
    return controller && controller->State() == GameState::InGame;
}

void AutoPlayStep::Update() {
    // Holds back only the frame-driven modes; delays and hint waits run in routines that do not
    // pass this test.
    if (finished || !InPlay()) return;
    const float dt = engine::Time::deltaTime();
    if (activateTankMove && controlMode == ControlMode::Move && targetTank) MoveFrame(dt);
    if (activateComboKeys && !finished) ComboFrame(dt);
}

// Judges arrival by direction as well as distance. While the tank approaches, the old and new
// offsets point the same way and their dot product is positive. Going from (0, 0.5) to (0, -0.3)
// gives -0.15: the tank has overshot, and the step ends although 0.3 is outside the 0.15 radius.
void AutoPlayStep::MoveFrame(float dt) {
    bool done = false;
    if (useMaxMovementDuration) {
        // The time limit ends a move that cannot reach its point; the tank is still driven in the
        // frame where it runs out.
        moveTime += dt;
        done = moveTime >= maxMovementDuration;
    }
    const engine::Vector2 v = OffsetToStep();
    const float dot = v.x * lastVec.x + v.y * lastVec.y;
    if (dot > 0 && v.x * v.x + v.y * v.y > kArrivedDistance * kArrivedDistance) {
        if (NetTankBody* tank = targetTank.get()) tank->ApplyMoveTowards(v);
    } else {
        // Passed the point, or on it.
        done = true;
    }
    lastVec = v;
    if (done) FinisheStep();
}

void AutoPlayStep::ComboFrame(float dt) {
    // One key goes out each time more than 0.06 s has built up, and never two in a frame, because
    // the timer restarts at zero. With frames of 0.025 s, the keys "12" go out on frames 3 and 6
    // and the combo is confirmed on frame 9. An empty string confirms after the first interval.
    comboTime += dt;
    if (comboTime <= kComboKeyInterval) return;
    comboTime = 0;
    if (comboIndex < static_cast<int>(comboKeys.size())) {
        SendComboKey(ComboKeyDirection(comboKeys[static_cast<size_t>(comboIndex)]));
        ++comboIndex;
        return;
    }
    ConfirmCombo(transform().position());
    FinisheStep();
}

void AutoPlayStep::SendComboKey(engine::Vector2 dir) {
    // Looked up on first use and then kept. Without such a turret the key has no effect, but
    // ComboFrame still counts it.
    if (!kongFuTurret && targetTank) kongFuTurret = targetTank->entity().GetComponentInChildren<KongFuTankTurret>();
    if (KongFuTankTurret* turret = kongFuTurret.get())
        if (BaseKongFu* kongfu = turret->kongfu.get()) kongfu->OnTankMoveControl(dir);
}

void AutoPlayStep::ConfirmCombo(const engine::Vector3& at) {
    if (!kongFuTurret && targetTank) kongFuTurret = targetTank->entity().GetComponentInChildren<KongFuTankTurret>();
    if (KongFuTankTurret* turret = kongFuTurret.get())
        if (BaseKongFu* kongfu = turret->kongfu.get()) kongfu->ConfirmCombo(at);
}

// ---------------------------------------------------------------- the root

void AutoPlayStepRoot::Awake() {
    const engine::Transform& t = transform();
    for (int i = 0; i < t.childCount(); ++i) {
        engine::Entity& child = t.GetChild(i)->entity();
        auto* step = child.GetComponent<AutoPlayStep>();
        if (!step) continue;
        if (TController* open = step->openIntroText.get()) open->entity().SetActive(false);
        // Sibling order is the script order. A sibling that carries no step would be activated in
        // its turn and the chain would stop there.
        step->nextTeach = i + 1 < t.childCount() ? &t.GetChild(i + 1)->entity() : nullptr;
        // Hides the mesh that marks the target point.
        if (auto* marker = child.GetComponent<engine::MeshRenderer>()) marker->SetEnabled(false);
        child.SetActive(false);
    }
}

void AutoPlayStepRoot::Start() {
    startIndex = 0;
    if (transform().childCount() == 0) return;
    engine::Entity& first = transform().GetChild(0)->entity();
    first.SetActive(true);
    // The root starts only this step; the later ones are started by their predecessors.
    if (auto* step = first.GetComponent<AutoPlayStep>()) step->DoAction();
}

void AutoPlayStepRoot::Reset() {
    const engine::Transform& t = transform();
    float total = 0;
    for (int i = 0; i < t.childCount(); ++i) {
        engine::Entity& child = t.GetChild(i)->entity();
        auto* s = child.GetComponent<AutoPlayStep>();
        if (!s) continue;
        // Only delays are summed, so moves, hints and combo typing come on top of the logged
        // length.
        total += s->delay;
        char delayText[32];
        std::snprintf(delayText, sizeof delayText, "%g", s->delay);
        // Index 2 with a delay of 1.5, a target tank, mode Fire and one object to activate is
        // named "2(1.5) EnemyTank Fire ActivateObjs".
        std::string name = std::to_string(i) + "(" + delayText + ")" + (s->targetTank ? " EnemyTank " : " ") +
                           std::string(AutoPlayStep::ControlModeName(s->controlMode));
        if (!s->activateObjs.empty()) name += " ActivateObjs";
        if (s->openIntroText) {
            name += " OpenTxt";
            s->openIntroText->entity().SetName("IntroText" + std::to_string(i));
        }
        if (s->closeIntroText) name += " CloseTxt";
        // An entry that names the tank body itself is moved up to its parent, which Control then
        // activates and HandOver passes on as the root.
        for (auto& obj : s->activateObjs)
            if (engine::Entity* e = obj.get(); e && e->GetComponent<NetTankBody>() && e->transform().parent())
                obj = &e->transform().parent()->entity();
        child.SetName(name);
    }
    char totalText[32];
    std::snprintf(totalText, sizeof totalText, "%g", total);
    DLoger::L("总时长约" + std::string(totalText) + "秒", LogLevel::Detail);
}

void RegisterAutoPlayStepTypes() {
    using engine::ComponentRegistry;
    // Run-time state is left out, and so is nextTeach, which the root's Awake sets.
    ComponentRegistry::Register<AutoPlayStep>("AutoPlayStep")
        .Field("controlMode", &AutoPlayStep::controlMode)
        .Field("delay", &AutoPlayStep::delay)
        .Field("showGesture", &AutoPlayStep::showGesture)
        .Field("enableNextStepImmediately", &AutoPlayStep::enableNextStepImmediately)
        .Field("targetTank", &AutoPlayStep::targetTank)
        .Field("openIntroText", &AutoPlayStep::openIntroText)
        .Field("closeIntroText", &AutoPlayStep::closeIntroText)
        .Field("activateObjs", &AutoPlayStep::activateObjs)
        .Field("disableObjs", &AutoPlayStep::disableObjs)
        .Field("useMaxMovementDuration", &AutoPlayStep::useMaxMovementDuration)
        .Field("maxMovementDuration", &AutoPlayStep::maxMovementDuration)
        .Field("comboKeys", &AutoPlayStep::comboKeys);
    ComponentRegistry::Register<AutoPlayStepRoot>("AutoPlayStepRoot")
        .Field("startIndex", &AutoPlayStepRoot::startIndex);
}

}  // namespace game
