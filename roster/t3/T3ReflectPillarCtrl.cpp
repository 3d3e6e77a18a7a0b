/*
 * Ties the pillar's collider, clip and sound to the stages of the flight that TankFlyOutCtrl runs.
 * The collider is switched on at arrival and off again as the flight back starts, so the pillar
 * does not reflect while it travels. Start looks up the collider and the clip first, because the
 * flight hooks work on what it stored.
 */
#include "roster/t3/T3ReflectPillarCtrl.h"

#include "combat/bodies/TankFlyOutObject.h"
#include "engine/core/Entity.h"
#include "engine/render/Animation.h"
#include "engine/scene/ComponentRegistry.h"
#include "roster/t3/T3Turret.h"

namespace game {
void T3ReflectPillarCtrl::Start() {
    TankFlyOutCtrl::Start();
    TankFlyOutObject* part = flyOutObject.get();
    // A collider named by the template is kept; the search only fills a gap.
    if (!capsuleCollider && part) capsuleCollider = part->GetComponentInChildren<engine::CapsuleCollider>(true);
    if (!rangeFinderAniCtrl.ani && part) {
        // The part's own clip is its unfolding; the range finder's sits below it.
        for (engine::Animation* a : part->GetComponentsInChildren<engine::Animation>(true))
            if (&a->entity() != &part->entity()) rangeFinderAniCtrl.ani = a;
    }
    SetColliderEnabled(false);  // a seated pillar reflects nothing
}

void T3ReflectPillarCtrl::OnStartFlyOut() {
    rangeFinderAniCtrl.PlayForward();
    PlaySound();
}

void T3ReflectPillarCtrl::OnFlyToTarget() { SetColliderEnabled(true); }

void T3ReflectPillarCtrl::OnStartFlyBack() {
    SetColliderEnabled(false);
    rangeFinderAniCtrl.PlayBack();
    PlaySound();
    // Called on each return, slowed or not: SetBackSpeed does nothing when no slow-down is set.
    if (T3Turret* turret = GetComponent<T3Turret>()) turret->SetBackSpeed();
}

void T3ReflectPillarCtrl::PlaySound() {
    if (engine::AudioSource* s = soundFX.get()) s->Play();
}

void T3ReflectPillarCtrl::SetColliderEnabled(bool on) {
    if (engine::CapsuleCollider* c = capsuleCollider.get()) c->SetEnabled(on);
}

void RegisterT3ReflectPillarCtrlTypes() {
    engine::ComponentRegistry::Register<T3ReflectPillarCtrl>("T3ReflectPillarCtrl")
        .Field("flyOutObject", &T3ReflectPillarCtrl::flyOutObject)
        .Field("flyDuration", &T3ReflectPillarCtrl::flyDuration)
        .Field("systemOpenDuration", &T3ReflectPillarCtrl::systemOpenDuration)
        .Field("soundFX", &T3ReflectPillarCtrl::soundFX)
        .Field("capsuleCollider", &T3ReflectPillarCtrl::capsuleCollider);
}

}  // namespace game
