#pragma once
// The T3's reflect pillar: a fly-out part that unfolds its range finder on
// the way out, stands at the target with its capsule collider on (tagged
// "Reflector", so the beams bounce off it), and on the way back switches the
// collider off, folds up and gives the tank back the speed that aiming at it
// took.
#include "combat/bodies/TankFlyOutCtrl.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "engine/physics/CapsuleCollider.h"
#include "framework/ui/AnimationCtrl.h"

namespace game {

class T3Turret;

class T3ReflectPillarCtrl : public TankFlyOutCtrl {
public:
    void Start() override;

    AnimationCtrl rangeFinderAniCtrl;  // the range finder's unfolding clip
    engine::Handle<engine::AudioSource> soundFX;
    engine::Handle<engine::CapsuleCollider> capsuleCollider;  // found on the part when the template names none

protected:
    void OnStartFlyOut() override;
    void OnFlyToTarget() override;
    void OnStartFlyBack() override;
    void OnFlyBack() override {}

private:
    void PlaySound();
    void SetColliderEnabled(bool on);
};

}  // namespace game
