/*
 * Moves two portals between their hooks on the hull and the world, and opens and closes the
 * transport system between the flights. One coroutine drives each use: detach and fly out, open,
 * close, fly home and park, with ctrlState marking the phase. That state and inBush decide whether
 * the portal meshes show, both when a bush event comes in and when the portals land. Death stops
 * the coroutine and, when the portals are out, destroys them.
 */
#include "roster/tigertank/QuantanTransSysCtrl.h"

#include "combat/life/BushTint.h"
#include "combat/projectiles/QuantumTransportSystem.h"
#include "engine/core/Entity.h"
#include "engine/math/Quaternion.h"
#include "engine/scene/ComponentRegistry.h"

namespace game {
void QuantanTransSysCtrl::Start() {
    // The template fills the plain animation handles, under the keys inAniCtrl and outAniCtrl; the
    // controllers get them here, before a flow plays them.
    inAniCtrl.ani = inAnimation;
    outAniCtrl.ani = outAnimation;
    if (BushTint* tint = GetComponentInParent<BushTint>()) {
        healthColor = tint;
        // The event gets a handle rather than a raw pointer, so a call that comes after the
        // controller is gone does nothing.
        const engine::Handle<QuantanTransSysCtrl> self(this);
        bushSubscription_ = tint->onGetInBush.Subscribe([self](bool in) {
            if (QuantanTransSysCtrl* c = self.get()) c->OnGetInBush(in);
        });
    }
}

void QuantanTransSysCtrl::OnDestroy() { bushSubscription_.Reset(); }

void QuantanTransSysCtrl::StartQuantanTransportSystem(const engine::Vector3& targetPos,
                                                      const engine::Vector3& selfPos) {
    StartCoroutine(StartQuantunSysFlow(targetPos, selfPos));
}

void QuantanTransSysCtrl::Detach(engine::Transform& portal, GoToPosition* go, GoToRotationHorizontal* turn,
                                 const engine::Vector3& to) {
    // The portal leaves the hull but keeps its world pose, so the flight starts where it was
    // parked; without a mover it jumps straight to the target.
    portal.SetParent(nullptr, true);
    if (go) go->GoTo(to, kFlyTime);
    else portal.SetPosition(to);
    if (turn) turn->RotateTo(engine::Quaternion::identity, kFlyTime);
    else portal.SetRotation(engine::Quaternion::identity);
}

void QuantanTransSysCtrl::Park(engine::Transform& portal, engine::Transform& hook) {
    portal.SetParent(&hook, false);
    portal.SetLocalPosition(engine::Vector3::zero);
    portal.SetLocalRotation(engine::Quaternion::identity);
}

// The points are taken by value: the coroutine outlives the call that starts it, and references to
// the caller's locals would dangle after the first wait.
engine::Routine QuantanTransSysCtrl::StartQuantunSysFlow(engine::Vector3 targetPos, engine::Vector3 selfPos) {
    ctrlState = State::FlyOut;
    if (engine::Transform* out = outSysTrans.get()) Detach(*out, outSysGoToPos.get(), outSysGoToRot.get(), targetPos);
    outAniCtrl.PlayForward();
    if (engine::Transform* in = inSysTrans.get()) Detach(*in, inSysGoToPos.get(), inSysGoToRot.get(), selfPos);
    inAniCtrl.PlayForward();
    // A bush may have hidden the meshes while the portals were parked, so they are switched on for
    // the trip.
    ShowMesh(true);
    co_await engine::WaitForSeconds{kOpenAfter};

    ctrlState = State::AtTargetPlace;
    if (QuantumTransportSystem* sys = quanTransSys.get()) sys->Open();
    co_await engine::WaitForSeconds{kOpenFor};

    ctrlState = State::FlyBack;
    if (QuantumTransportSystem* sys = quanTransSys.get()) sys->Close();
    outAniCtrl.PlayBack();
    inAniCtrl.PlayBack();
    co_await engine::WaitForSeconds{kCloseFor};

    const engine::Handle<QuantanTransSysCtrl> self(this);
    const auto flyHome = [self](engine::Transform* portal, engine::Transform* hook, GoToPosition* go,
                                GoToRotationHorizontal* turn, bool last) {
        if (!portal || !hook) return;
        const engine::Handle<engine::Transform> p(portal), h(hook);
        const auto arrive = [self, p, h, last] {
            // The flight takes a second, so controller, portal and hook are looked up again on
            // landing, and a lost one ends it here.
            QuantanTransSysCtrl* c = self.get();
            if (!c || !p || !h) return;
            if (last) c->ctrlState = State::Idle;
            c->Park(*p.get(), *h.get());
            // A bush entered while the portals were out was just noted in inBush; the out-portal's
            // landing now hides the meshes for it.
            if (!last) c->ShowMesh(!c->inBush);
        };
        if (turn) turn->RotateTo(*hook, kFlyTime);
        if (go) go->GoTo(*hook, kFlyTime, arrive);
        else arrive();
    };
    flyHome(outSysTrans.get(), outSysHook.get(), outSysGoToPos.get(), outSysGoToRot.get(), false);
    flyHome(inSysTrans.get(), inSysHook.get(), inSysGoToPos.get(), inSysGoToRot.get(), true);
}

void QuantanTransSysCtrl::OnTankDead() {
    StopAllCoroutines();
    QuantumTransportSystem* sys = quanTransSys.get();
    // This way out also leaves hasDead false and the subscription in place, so portals on the
    // wreck still follow bush events.
    if (!sys || sys->transform().parent()) return;  // parked: the portals stay on the wreck
    if (engine::Transform* out = outSysTrans.get()) engine::Object::Destroy(&out->entity());
    if (engine::Transform* in = inSysTrans.get()) engine::Object::Destroy(&in->entity());
    bushSubscription_.Reset();
    hasDead = true;
}

void QuantanTransSysCtrl::ShowMesh(bool show) {
    for (const auto& h : quantumSysMeshes)
        if (engine::MeshRenderer* m = h.get()) m->SetEnabled(show);
}

void QuantanTransSysCtrl::OnGetInBush(bool inBushNow) {
    if (hasDead) return;
    ShowMesh(!inBushNow || ctrlState != State::Idle);
    inBush = inBushNow;
}

void RegisterQuantanTransSysCtrlTypes() {
    engine::ComponentRegistry::Register<QuantanTransSysCtrl>("QuantanTransSysCtrl")
        .Field("inSysHook", &QuantanTransSysCtrl::inSysHook)
        .Field("inSysTrans", &QuantanTransSysCtrl::inSysTrans)
        .Field("inSysGoToPos", &QuantanTransSysCtrl::inSysGoToPos)
        .Field("inSysGoToRot", &QuantanTransSysCtrl::inSysGoToRot)
        .Field("inAniCtrl", &QuantanTransSysCtrl::inAnimation)
        .Field("outSysHook", &QuantanTransSysCtrl::outSysHook)
        .Field("outSysTrans", &QuantanTransSysCtrl::outSysTrans)
        .Field("outSysGoToPos", &QuantanTransSysCtrl::outSysGoToPos)
        .Field("outSysGoToRot", &QuantanTransSysCtrl::outSysGoToRot)
        .Field("outAniCtrl", &QuantanTransSysCtrl::outAnimation)
        .Field("quanTransSys", &QuantanTransSysCtrl::quanTransSys)
        .Field("quantumSysMeshes", &QuantanTransSysCtrl::quantumSysMeshes);
}

}  // namespace game
