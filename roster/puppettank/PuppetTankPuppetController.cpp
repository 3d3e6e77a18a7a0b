/*
 * Runs the thrown controller as a state machine: Idle in its seat, FlyOut, FlyToTarget, OnTarget,
 * then FlyBack to Idle. Update keeps the timers and, on the server, searches for a captive, while
 * the mover's callbacks report arrivals. Timeouts, hits and deaths all lead to
 * SetFlyBackToPuppetTankState, which releases the captive before moving. The shared fields
 * targetTank, holding_ and releasing_ record the last captive, whether it is still held, and who
 * is waiting for its drivers. Taking and returning control finish in a delayed routine, and
 * OnDestroy completes a return that the routine no longer can.
 */
#include "roster/puppettank/PuppetTankPuppetController.h"

#include "combat/bodies/NetTankBody.h"
#include "combat/controllers/BaseTankController.h"
#include "combat/controllers/BaseTurretController.h"
#include "combat/life/BushTint.h"
#include "combat/weapons/BaseTurret.h"
#include "engine/core/Entity.h"
#include "engine/core/Time.h"
#include "engine/math/Quaternion.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/core/Config.h"
#include "framework/tools/GoToPosition.h"
#include "framework/tools/GoToRotationHorizontal.h"
#include "roster/puppettank/PuppetRope.h"
#include "roster/puppettank/PuppetTank.h"
#include "roster/puppettank/PuppetTankTurret.h"

namespace game {
namespace {

using engine::Vector3;

// Null for no tank as well as for a tank without a turret; both callers answer null by flying
// back.
engine::Transform* TurretTransform(NetTankBody* tank) {
    BaseTurret* t = tank ? tank->turret.get() : nullptr;
    return t ? &t->transform() : nullptr;
}

}  // namespace

// ---------------------------------------------------------------- start-up

void PuppetTankPuppetController::Start() { EnsureStarted(); }

// Must first run while the controller still sits on the tank, because the tank, the turret and the
// seat are all found through its parents. The throw and the capture call it themselves in case
// they come before Start.
void PuppetTankPuppetController::EnsureStarted() {
    if (started_) return;
    started_ = true;
    puppetTankBody = GetComponentInParent<PuppetTank>();
    puppetTurret = GetComponentInParent<PuppetTankTurret>();
    cachedControllerParent = transform().parent();
    if (!flightClip) flightClip = GetComponent<engine::Animation>();
    aniController.ani = flightClip;
    // The movers are added when the template supplies none, so flights work either way.
    if (!goToPosition) goToPosition = entity().AddComponent<GoToPosition>();
    if (!goToRotation) goToRotation = entity().AddComponent<GoToRotationHorizontal>();
    if (GoToRotationHorizontal* r = goToRotation.get()) r->SetHorizontalMode(true);
    PuppetTank* tank = puppetTankBody.get();
    isServer = tank && tank->isServer();
    if (!tank) return;
    puppetDeadSub_ = tank->onDead.Subscribe([this](DeadType t) { OnPuppetTankDead(t); });
    healthColor = tank->GetComponent<BushTint>();
    if (BushTint* hc = healthColor.get()) bushSub_ = hc->onGetInBush.Subscribe([this](bool in) { OnGetInBush(in); });
}

void PuppetTankPuppetController::OnDestroy() {
    // A routine ends with its controller: a hand-back still due happens now,
    // or the captive would stay driverless for good.
    if (holding_) {
        holding_ = false;
        // A captive still held is moved to releasing_, so the single HandBack below serves both
        // cases: control never closed, and control closed with the routine still waiting.
        if (NetTankBody* t = targetTank.get()) {
            t->forceIndieObject = false;
            releasing_ = t;
        }
    }
    if (NetTankBody* t = releasing_.get()) HandBack(*t);
    puppetDeadSub_.Reset();
    bushSub_.Reset();
    moveSub_.Reset();
    fireSub_.Reset();
    targetDeadSub_.Reset();
    targetDamageSub_.Reset();
}

bool PuppetTankPuppetController::IsServer() {
    // The flag is taken again while the tank is there: a client copy learns
    // its role only once the spawn has gone through.
    if (PuppetTank* tank = puppetTankBody.get()) isServer = tank->isServer();
    // Once the tank is gone the last known role is kept, so a late hand-back still runs as server
    // or client correctly.
    return isServer;
}

// The clip's length is the common duration of the flight out, the flight back and the turning, so
// a longer clip slows all of them.
float PuppetTankPuppetController::FlyTime() { return aniController.Length(); }

// ---------------------------------------------------------------- flying out

void PuppetTankPuppetController::ActivatePuppetController(const Vector3& direction) { SetFlyOutState(direction); }

void PuppetTankPuppetController::SetFlyOutState(const Vector3& direction) {
    EnsureStarted();
    // A throw is accepted only from the seat; a command that comes while the controller is out
    // changes nothing.
    if (ctrlState_ != State::Idle) return;
    ctrlState_ = State::FlyOut;
    ShowMesh(true);
    PuppetTank* tank = puppetTankBody.get();
    // The end point is measured from the hull, not from the controller's seat on the turret.
    cachedFlyToPos = (tank ? tank->transform().position() : transform().position()) + direction * kFlyOutDistance;
    transform().SetParent(nullptr, true);
    // Tilts the controller by the smallest turn that makes its up axis vertical, so one thrown
    // from a slope flies upright.
    transform().SetRotation(engine::Quaternion::FromToRotation(transform().up(), Vector3::up) * transform().rotation());
    if (GoToPosition* p = goToPosition.get()) p->GoTo(cachedFlyToPos, FlyTime());
    aniController.PlayForward();
    for (const auto& rope : puppetRopes)
        if (PuppetRope* r = rope.get()) r->ShowRope(true);
    tempFlyOutTime = 0;
}

void PuppetTankPuppetController::Update() {
    const float dt = engine::Time::deltaTime();
    if (ctrlState_ == State::FlyOut) {
        tempFlyOutTime += dt;
        // Giving up returns before the search, so no captive is taken in the frame the flight
        // ends.
        if (tempFlyOutTime > FlyTime()) {
            SetFlyBackToPuppetTankState();
            return;
        }
        // Clients do not search; they learn of a capture through the tank's remote call.
        if (IsServer()) SearchTarget();
    } else if (ctrlState_ == State::OnTarget) {
        tempCtrlRecordTime += dt;
        // This timer runs on server and clients alike, so its end is not sent over the network.
        if (tempCtrlRecordTime > CONTROL_TIME) SetFlyBackToPuppetTankState();
    }
}

void PuppetTankPuppetController::SearchTarget() {
    PuppetTank* tank = puppetTankBody.get();
    if (!tank) return;
    // The range is measured around the flying controller, not around the tank.
    BaseTankBody* found = tank->GetClosestCanBeControledRealEnemyInRange(transform().position(), FOUND_PUPPET_RANGE);
    // Only the closest candidate is considered. If it is invincible or no NetTankBody, the search
    // ends for this frame and the next Update tries again.
    if (!found || found->invincible()) return;
    auto* net = dynamic_cast<NetTankBody*>(found);
    if (!net) return;
    SetFlyToPuppetTargetState(net);
    // The server switches itself first, then tells the clients, which repeat the health and turret
    // checks on their own copies.
    tank->SetClientPuppetTarget(&net->entity());
}

void PuppetTankPuppetController::SetFlyToPuppetTargetState(NetTankBody* tank) {
    EnsureStarted();
    // A client may have timed out and begun rolling back before the capture arrived, so its clip
    // is put back to the fully played end.
    if (!IsServer() && ctrlState_ == State::FlyBack) {
        aniController.Pause();
        aniController.SetToEnd();
    }
    // The state is set before the checks on purpose: SetFlyBackToPuppetTankState returns early
    // from Idle and FlyBack, so a failed check could otherwise leave the controller where it is.
    ctrlState_ = State::FlyToTarget;
    engine::Transform* turretTrans = TurretTransform(tank);
    GoToPosition* mover = goToPosition.get();
    if (!tank || tank->CurrentHealth() <= 0 || !mover || !turretTrans) {
        SetFlyBackToPuppetTankState();
        return;
    }
    targetTank = tank;
    // A capture that reaches a client whose controller is already home
    // takes it off the puppet tank's turret first.
    if (transform().parent()) transform().SetParent(nullptr, true);
    // The turn uses what is left of the flight: with a 1 s clip and a find after 0.3 s it takes
    // 0.7 s. A late capture can make this negative, and then kMinTurnTime is used.
    const float left = FlyTime() - tempFlyOutTime;
    if (GoToRotationHorizontal* r = goToRotation.get()) r->RotateTo(*turretTrans, left < 0 ? kMinTurnTime : left);
    // The callback holds a handle instead of a bare pointer, so an arrival after the controller is
    // gone does nothing.
    mover->SetTarget(turretTrans, [self = engine::Handle<PuppetTankPuppetController>(this)] {
        if (PuppetTankPuppetController* c = self.get()) c->SetFlyOnTargetState();
    });
}

void PuppetTankPuppetController::SetFlyOnTargetState() {
    NetTankBody* tank = targetTank.get();
    engine::Transform* turretTrans = TurretTransform(tank);
    // The captive's death is not subscribed to until control starts, so one that died during the
    // approach is caught here.
    if (!tank || !turretTrans || tank->CurrentHealth() <= 0) {
        SetFlyBackToPuppetTankState();
        return;
    }
    ctrlState_ = State::OnTarget;
    targetTurretTrans = turretTrans;
    StartPuppetControl();
    tempCtrlRecordTime = 0;
}

// ---------------------------------------------------------------- control

void PuppetTankPuppetController::StartPuppetControl() {
    PuppetTank* tank = puppetTankBody.get();
    NetTankBody* target = targetTank.get();
    // Only the server forwards the puppet tank's moves and shots and listens for hits on the
    // captive. Holding it and switching off its drivers happens on every peer.
    if (IsServer()) {
        if (tank) {
            moveSub_ = tank->onMove.Subscribe([this](engine::Vector2 d, bool f) { OnPuppetTankMove(d, f); });
            fireSub_ = tank->onFireAt.Subscribe([this](Vector3 p) { OnPuppetTankFireAt(p); });
        }
        if (target)
            targetDamageSub_ = target->onGetDamageFromEntity.Subscribe(
                [this](engine::Entity* s) { TargetTank_onGetDamageFromEntity(s); });
    }
    if (!target) return;
    // From here on a release is owed: ClosePuppetControl or OnDestroy clears this flag and gives
    // the captive back.
    holding_ = true;
    targetDeadSub_ = target->onDead.Subscribe([this](DeadType t) { OnTargetTankDead(t); });
    target->forceIndieObject = true;
    EnableControllers(*target, false);
    // The drivers are already off at this point; the routine adds the server's lost-control flag
    // after its delay.
    StartCoroutine(LostTargetController(true, targetTank));
}

void PuppetTankPuppetController::EnableControllers(NetTankBody& tank, bool enable) {
    if (auto* c = tank.GetComponent<BaseTankController>()) c->SetEnabled(enable);
    if (auto* c = tank.GetComponentInChildren<BaseTurretController>(true)) c->SetEnabled(enable);
}

// Finishes taking control (lost is true) or returning it. The captive is passed as its own handle
// because targetTank may name another tank by the time the wait ends.
engine::Routine PuppetTankPuppetController::LostTargetController(bool lost, engine::Handle<NetTankBody> target) {
    // Both directions wait equally long, which keeps a quick release behind its capture. With a
    // delay count of 2 the wait is 3 fixed steps.
    for (int i = 0, n = Config::CachedDelayCount() + 1; i < n; ++i) co_await engine::WaitForFixedUpdate{};
    NetTankBody* tank = target.get();
    if (!tank) co_return;
    if (lost) {
        if (IsServer()) {
            tank->SetLostLocalControlFlag(true);
            tank->S2C_LockTarget(nullptr);
        }
        co_return;
    }
    // Cleared only if it still names this tank, so a newer release stays recorded. Once cleared,
    // OnDestroy does not hand the same captive back again.
    if (releasing_.get() == tank) releasing_.Reset();
    HandBack(*tank);
}

void PuppetTankPuppetController::HandBack(NetTankBody& tank) {
    if (IsServer()) tank.SetLostLocalControlFlag(false);
    // A dead captive loses the server's flag but its drivers stay off.
    if (tank.CurrentHealth() > 0) EnableControllers(tank, true);
}

void PuppetTankPuppetController::OnPuppetTankMove(engine::Vector2 direction, bool /*forward*/) {
    // The captive gets the direction as it is, whether the puppet tank drives forward or reverses.
    if (NetTankBody* target = targetTank.get()) target->ApplyMoveTowards(direction);
}

void PuppetTankPuppetController::OnPuppetTankFireAt(const Vector3& point) {
    NetTankBody* target = targetTank.get();
    PuppetTank* tank = puppetTankBody.get();
    if (!target || !tank || !target->turret) return;
    // The captive copies the shot by offset: if the puppet tank at (0, 0, 0) aims at (0, 0, 10), a
    // captive at (5, 0, 0) fires at (5, 0, 10).
    target->turret->RequestFireAt(point - tank->transform().position() + target->transform().position());
}

void PuppetTankPuppetController::TargetTank_onGetDamageFromEntity(engine::Entity* source) {
    NetTankBody* target = targetTank.get();
    BaseLifeObject* attacker = source ? source->GetComponent<BaseLifeObject>() : nullptr;
    // Only a real enemy of the captive breaks the control; damage with no source entity, or from
    // one without a life object, leaves it running.
    if (!target || !attacker || !attacker->IsRealHostile(target)) return;
    SetFlyBackToPuppetTankState();
    // Clients have no damage subscription, so this early end has to be sent to them.
    if (PuppetTank* tank = puppetTankBody.get()) tank->SetClientFlyBackState();
}

void PuppetTankPuppetController::ClosePuppetControl() {
    if (IsServer() && puppetTankBody) {
        moveSub_.Reset();
        fireSub_.Reset();
    }
    // The subscriptions are dropped before the holding check, so repeated calls are allowed and
    // only the first one after a capture starts a release.
    targetDeadSub_.Reset();
    targetDamageSub_.Reset();
    // Only a held captive is released: the remembered one may belong to
    // another puppet tank by now.
    if (!holding_) return;
    holding_ = false;
    NetTankBody* target = targetTank.get();
    if (!target) return;
    target->forceIndieObject = false;
    // Recorded until the routine has run, so that OnDestroy can find the captive if the controller
    // goes first.
    releasing_ = target;
    StartCoroutine(LostTargetController(false, targetTank));
}

// ---------------------------------------------------------------- flying back

void PuppetTankPuppetController::SetFlyBackToPuppetTankState() {
    // The release comes before the state check, so a captive is let go whatever state the
    // controller is in.
    ClosePuppetControl();
    if (ctrlState_ == State::Idle || ctrlState_ == State::FlyBack) return;
    ctrlState_ = State::FlyBack;
    PuppetTankTurret* home = puppetTurret.get();
    if (!home) {
        // With no turret to return to, the controller removes itself, and OnDestroy completes the
        // hand-back that was just put off.
        engine::Object::Destroy(&entity());
        return;
    }
    // The flight home takes the same time from any distance, so the move, the turn and the clip
    // played backwards end together.
    const float t = FlyTime();
    if (GoToPosition* p = goToPosition.get())
        p->GoTo(home->transform(), t, [self = engine::Handle<PuppetTankPuppetController>(this)] {
            if (PuppetTankPuppetController* c = self.get()) c->OnFlyBackToPuppetTank();
        });
    if (GoToRotationHorizontal* r = goToRotation.get()) r->RotateTo(home->transform(), t);
    aniController.PlayBack();
    for (const auto& rope : puppetRopes)
        if (PuppetRope* r = rope.get()) r->ShowRope(false);
}

void PuppetTankPuppetController::OnFlyBackToPuppetTank() {
    // Being Idle again is what allows the next throw.
    ctrlState_ = State::Idle;
    engine::Transform* seat = cachedControllerParent.get();
    if (!seat) {
        // The tank went while the controller was on its way home.
        engine::Object::Destroy(&entity());
        return;
    }
    // The world pose is kept while attaching, and the two lines below then put the controller
    // exactly on its seat.
    transform().SetParent(seat, true);
    transform().SetLocalPosition(Vector3::zero);
    transform().SetLocalRotation(engine::Quaternion::identity);
    // Back in its seat the controller hides with a tank that is still in a bush.
    ShowMesh(!inBush);
}

void PuppetTankPuppetController::LateUpdate() {
    if (ctrlState_ != State::OnTarget) return;
    engine::Transform* turretTrans = targetTurretTrans.get();
    // The captive's turret can vanish without a death event, and this sends the controller home in
    // that case.
    if (!turretTrans) {
        SetFlyBackToPuppetTankState();
        return;
    }
    transform().SetPosition(turretTrans->position());
    Vector3 heading = turretTrans->forward();
    heading.y = 0;
    // Without its vertical part a forward of (0.6, 0.8, 0) becomes (0.6, 0, 0), which keeps the
    // controller upright. A turret pointing straight up leaves no heading, so the last rotation
    // stays.
    if (heading.sqrMagnitude() > 1e-8f) transform().SetRotation(engine::Quaternion::LookRotation(heading));
}

// ---------------------------------------------------------------- deaths and bushes

void PuppetTankPuppetController::OnPuppetTankDead(DeadType /*type*/) {
    if (ctrlState_ != State::Idle) SetFlyBackToPuppetTankState();
}

// The flight home releases the captive, and HandBack then leaves the drivers of the dead tank off.
void PuppetTankPuppetController::OnTargetTankDead(DeadType /*type*/) { SetFlyBackToPuppetTankState(); }

// The bush hides the controller only in its seat; one that is out stays visible. The flag is
// stored in both cases, because the return to the seat decides visibility from it.
void PuppetTankPuppetController::OnGetInBush(bool in) {
    ShowMesh(!in || ctrlState_ != State::Idle);
    inBush = in;
}

// Only the renderers are switched, so the entity stays active and its updates and routines go on
// while hidden.
void PuppetTankPuppetController::ShowMesh(bool show) {
    for (const auto& m : crossMeshes)
        if (engine::MeshRenderer* r = m.get()) r->SetEnabled(show);
}

void RegisterPuppetTankPuppetControllerTypes() {
    // The template's "aniController" fills flightClip, which EnsureStarted then hands to the
    // animation control of that name.
    engine::ComponentRegistry::Register<PuppetTankPuppetController>("PuppetTankPuppetController")
        .Field("aniController", &PuppetTankPuppetController::flightClip)
        .Field("puppetRopes", &PuppetTankPuppetController::puppetRopes)
        .Field("goToPosition", &PuppetTankPuppetController::goToPosition)
        .Field("goToRotation", &PuppetTankPuppetController::goToRotation)
        .Field("crossMeshes", &PuppetTankPuppetController::crossMeshes);
}

}  // namespace game
