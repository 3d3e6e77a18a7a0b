#pragma once
// The tank's bush and health tint. For now it carries what the tank parts
// need of it, which the combat core declares as BushTint: the bush event
// and the renderers its hiding and tint must leave alone.
#include "combat/life/BushTint.h"

namespace game {

class HealthColor : public BushTint {};

}  // namespace game
