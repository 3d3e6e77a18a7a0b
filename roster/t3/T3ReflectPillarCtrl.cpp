#include "roster/t3/T3ReflectPillarCtrl.h"

#include "combat/bodies/TankFlyOutObject.h"
#include "engine/core/Entity.h"
#include "engine/scene/ComponentRegistry.h"
#include "roster/t3/T3Turret.h"

namespace game {
namespace {
const auto kRegistered = engine::ComponentRegistry::Register<T3ReflectPillarCtrl>("T3ReflectPillarCtrl")
                             .Field("flyOutObject", &T3ReflectPillarCtrl::flyOutObject)
                             .Field("flyDuration", &T3ReflectPillarCtrl::flyDuration)
                             .Field("systemOpenDuration", &T3ReflectPillarCtrl::systemOpenDuration)
                             .Field("pillarSound", &T3ReflectPillarCtrl::pillarSound)
                             .Field("pillarCollider", &T3ReflectPillarCtrl::pillarCollider);
}  // namespace

void T3ReflectPillarCtrl::Start() {
    TankFlyOutCtrl::Start();
    if (!pillarCollider) {
        if (TankFlyOutObject* part = flyOutObject.get())
            pillarCollider = part->GetComponentInChildren<engine::CapsuleCollider>(true);
    }
    SetColliderEnabled(false);  // a seated pillar stops nothing
}

void T3ReflectPillarCtrl::OnStartFlyOut() {
    rangeFinderAni.PlayForward();
    PlaySound();
}

void T3ReflectPillarCtrl::OnFlyToTarget() { SetColliderEnabled(true); }

void T3ReflectPillarCtrl::OnStartFlyBack() {
    SetColliderEnabled(false);
    rangeFinderAni.PlayBack();
    PlaySound();
    if (T3Turret* turret = GetComponentInParent<T3Turret>()) turret->RestoreTankSpeed();
}

void T3ReflectPillarCtrl::PlaySound() {
    if (engine::AudioSource* s = pillarSound.get()) s->Play();
}

void T3ReflectPillarCtrl::SetColliderEnabled(bool on) {
    if (engine::CapsuleCollider* c = pillarCollider.get()) c->SetEnabled(on);
}

}  // namespace game
