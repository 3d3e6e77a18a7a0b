#pragma once
// The T1's turret, which folds into a sports car and back. Folding locks it
// facing the hull with the gun level and switches its fire cooldown off at
// once; the hull speeds up only once the fold has played. Unfolding plays
// first and only then gives back the gun and the normal speed, so the gun
// cannot fire from the fold's first frame to the unfold's last.
#include "combat/weapons/BaseTurret.h"
#include "engine/audio/AudioSource.h"
#include "framework/ui/AnimationCtrl.h"

namespace game {

class T1Turret : public BaseTurret {
public:
    static constexpr float SPORT_MODE_SPEED_MULTI = 1.667f;  // as tuned, not 5/3

    template <typename T>
    static engine::ComponentRegistry::Builder<T> Fields(engine::ComponentRegistry::Builder<T> b) {
        return BaseTurret::Fields(std::move(b)).Field("transSound", &T1Turret::transSound);
    }

    void Start() override;

    // On every peer when the skill runs: true folds into the car, false back
    // into the tank. A change while the previous one still plays starts at
    // once; the earlier change's delayed step still runs when its time comes.
    void TransformToSportsCar(bool toCar);
    // Showcase: folds, then unfolds after the fold and `carSeconds` more.
    void ShowTransFX(float carSeconds);

    // body changes
    void OnRemoveFromTankBody() override;
    void OnDead() override;

    engine::Handle<engine::AudioSource> transSound;
    AnimationCtrl aniController;  // the fold: forward into the car, back into the tank

private:
    void PlaySound();
    // Locks the turret along the hull again and gives back the gun.
    void RestoreTankForm(NetTankBody& body);
};

}  // namespace game
