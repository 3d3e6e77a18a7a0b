#pragma once
// The T40's twin launcher: the E7's two guided missiles per shot, plus a
// turret effect that plays the launcher animation on every peer. In the
// skill-show scene it always fires remote-controllable missiles, so that the
// remote control has something to steer.
#include "framework/ui/AnimationCtrl.h"
#include "roster/e7/E7Turret.h"

namespace game {

class T40Turret : public E7Turret {
public:
    void Start() override;
    // Server: the E7's shot, then the turret effect the E7 does not send.
    void FireAt(const engine::Vector3& targetPos) override;
    // Every peer: only the launcher animation; no aim, no muzzle effect.
    void TurretFX(const engine::Vector3& targetPos) override;

    AnimationCtrl aniCtrl;  // the launcher, played with every shot
};

}  // namespace game
