#pragma once
// A battle object that can be hurt: a tank, a turret stack, a map explosive.
// Tools find it from any collider or part below it.
#include "framework/core/BaseNetworkBehaviour.h"

namespace game {

class BaseLifeObject : public BaseNetworkBehaviour {};

}  // namespace game
