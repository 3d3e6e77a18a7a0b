#pragma once
// The T31's launcher: the E3's ballistic missiles from a launcher that never
// turns; each missile flies its own path to the target.
#include "roster/e3/E3Turret.h"

namespace game {

class T31Turret : public E3Turret {
public:
    static constexpr float kShowPlayBackAfter = 3.0f;  // seconds, in the garage

    bool lockGunDirFlag() const override { return false; }
    void RotateTurretTowards(const engine::Vector3& /*dir*/) override {}
    void RotateGunTowards(const engine::Vector3& /*point*/) override {}
    // The garage's launcher show: up, and down again after kShowPlayBackAfter.
    void ShowTransFX();
};

}  // namespace game
