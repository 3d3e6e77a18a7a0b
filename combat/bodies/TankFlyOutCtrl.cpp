/*
 * Steps a fly-out through its states in one coroutine: out, wait at the target, back. The bush
 * subscription shares ctrlState_ and inBush with that sequence, so the part's visibility depends
 * on both. The return to idle comes from the part's arrival callback, and the tank's death cuts
 * the sequence short.
 */
#include "combat/bodies/TankFlyOutCtrl.h"

#include "combat/bodies/TankFlyOutObject.h"
#include "combat/life/BushTint.h"
#include "engine/core/Entity.h"
#include "engine/core/Transform.h"

namespace game {

void TankFlyOutCtrl::Start() {
    healthColor = GetComponentInParent<BushTint>();
    if (BushTint* hc = healthColor.get()) bushSub_ = hc->onGetInBush.Subscribe([this](bool in) { OnGetInBush(in); });
}

void TankFlyOutCtrl::OnDestroy() { bushSub_.Reset(); }

void TankFlyOutCtrl::OpenFlyOutSystem(const engine::Vector3& targetPos) {
    targetPos_ = targetPos;
    if (sequence_) StopCoroutine(sequence_);
    sequence_ = StartCoroutine(Sequence());
}

engine::Routine TankFlyOutCtrl::Sequence() {
    ctrlState_ = State::FlyOut;
    if (TankFlyOutObject* part = flyOutObject.get()) part->FlyOut(targetPos_, flyDuration);
    // Comes after FlyOut, whose setup fills the list of meshes that this switches on.
    ShowMesh(true);
    OnStartFlyOut();
    co_await engine::WaitForSeconds{flyDuration};

    ctrlState_ = State::AtTargetPlace;
    OnFlyToTarget();
    co_await engine::WaitForSeconds{systemOpenDuration};

    ctrlState_ = State::FlyBack;
    OnStartFlyBack();
    // The part may arrive after this controller is gone, so the callback holds a handle instead of
    // a raw pointer.
    engine::Handle<TankFlyOutCtrl> self(this);
    if (TankFlyOutObject* part = flyOutObject.get()) {
        part->FlyBack(
            [self] {
                if (TankFlyOutCtrl* c = self.get()) c->AfterFlyBack();
            },
            flyDuration);
    } else {
        AfterFlyBack();
    }
}

void TankFlyOutCtrl::AfterFlyBack() {
    // Back in its seat the part hides with a tank that is still in a bush.
    ShowMesh(!inBush);
    ctrlState_ = State::Idle;
    OnFlyBack();
}

void TankFlyOutCtrl::ShowMesh(bool show) {
    if (TankFlyOutObject* part = flyOutObject.get()) part->ShowMesh(show);
}

void TankFlyOutCtrl::OnGetInBush(bool in) {
    if (hasDead) return;
    // While the part is out, entering a bush leaves it visible; inBush is still recorded for
    // AfterFlyBack.
    ShowMesh(!in || ctrlState_ != State::Idle);
    inBush = in;
}

void TankFlyOutCtrl::OnTankDead() {
    StopAllCoroutines();
    sequence_ = {};
    TankFlyOutObject* part = flyOutObject.get();
    // FlyOut detaches the part, so a null parent marks one that is out and would not go with the
    // tank.
    if (part && part->transform().parent() == nullptr) {
        engine::Object::Destroy(&part->entity());
        bushSub_.Reset();
        hasDead = true;
    }
}

}  // namespace game
