#pragma once
// A shell whose damage grows with its launch speed: at the explosion the
// speed raises the critical chance (0.75 times at the standard 12 m/s)
// and turns part of the shell's maximum penetration into extra penetration.
#include "combat/projectiles/BaseTankShell.h"

namespace game {

class SpeedBaseShell : public BaseTankShell {
public:
    void ApplyTriggerExplosion() override;

    bool affectCritRate = false;
    bool affectExtraAP = false;
};

}  // namespace game
