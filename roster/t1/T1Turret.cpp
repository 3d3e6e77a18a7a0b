/*
 * Changes the turret's form by playing one animation forward or back and scheduling the remaining
 * steps for its end. TransformToSportsCar serves both directions, and ShowTransFX chains them. The
 * fire cooldown's enable flag also tells whether the gun is taken away, which OnRemoveFromTankBody
 * reads to decide if it must be given back.
 */
#include "roster/t1/T1Turret.h"

#include "combat/bodies/NetTankBody.h"
#include "combat/fx/BaseFX.h"
#include "engine/render/Animation.h"
#include "engine/core/Entity.h"
#include "engine/math/Quaternion.h"

namespace game {
void T1Turret::Start() {
    BaseTurret::Start();
    if (!aniController.ani) aniController.ani = GetComponentInChildren<engine::Animation>(true);
}

void T1Turret::PlaySound() {
    if (engine::AudioSource* s = transSound.get()) s->Play();
}

void T1Turret::TransformToSportsCar(bool toCar) {
    engine::Handle<T1Turret> self(this);
    if (toCar) {
        lockTurretDirFlag = false;
        transform().SetLocalRotation(engine::Quaternion::identity);
        // The turret is straightened first because the gun copies its world rotation; in the other
        // order the gun would take the old aim.
        if (engine::Transform* g = gunRoot.get()) g->SetRotation(transform().rotation());
        fireCD.SetEnable(false);
        aniController.PlayForward();
        PlaySound();
        DelayAction(aniController.Length(), self, [](engine::Handle<T1Turret> t) {
            if (!t) return;
            if (NetTankBody* body = t->TankBody()) body->SpeedMultiCtrl = SPORT_MODE_SPEED_MULTI;
        });
        return;
    }
    aniController.PlayBack();
    PlaySound();
    DelayAction(aniController.Length(), self, [](engine::Handle<T1Turret> t) {
        if (!t) return;
        NetTankBody* body = t->TankBody();
        if (!body) return;
        t->RestoreTankForm(*body);
        body->SpeedMultiCtrl = 1;
    });
}

void T1Turret::RestoreTankForm(NetTankBody& body) {
    if (engine::Transform* hull = body.BodyTransform()) SetLockDir(hull->forward());
    lockTurretDirFlag = true;
    fireCD.SetEnable(true);
}

void T1Turret::ShowTransFX(float carSeconds) {
    TransformToSportsCar(true);
    engine::Handle<T1Turret> self(this);
    // With a clip of 1 second and carSeconds of 2, the unfold starts 3 seconds after the fold
    // began.
    DelayAction(aniController.Length() + carSeconds, self, [](engine::Handle<T1Turret> t) {
        if (t) t->TransformToSportsCar(false);
    });
}

void T1Turret::OnRemoveFromTankBody() {
    aniController.ResetToStart();
    NetTankBody* body = TankBody();
    // A disabled cooldown means the turret is folded, folding or still unfolding, so its lock and
    // gun are restored here without waiting for an animation.
    if (!fireCD.Enable() && body) RestoreTankForm(*body);
}

void T1Turret::OnDead() {
    BaseTurret::OnDead();
    aniController.Pause();
}

void RegisterT1TurretTypes() { T1Turret::Fields(engine::ComponentRegistry::Register<T1Turret>("T1Turret")); }

}  // namespace game
