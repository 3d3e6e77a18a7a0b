#pragma once
// The Aegis tank's mortar shell: a plain tank shell under its own
// projectile type, lobbed at the mortar speed.
#include "combat/projectiles/BaseTankShell.h"

namespace game {

class AegisMortar : public BaseTankShell {};

}  // namespace game
