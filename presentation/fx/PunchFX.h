#pragma once
// The hit effect of a close-range punch: it plays and rocks the punching
// tank's suspension model the way a muzzle flash does.
#include "combat/fx/BaseFX.h"

namespace game {

class PunchFX : public BaseFX {
public:
    void StartPunchFX();
};

}  // namespace game
