#pragma once
// The base of the game's networked behaviours: the networked behaviour with
// the leveled-logging accessors and the same delayed actions in game or real
// time as BaseBehaviour. It takes no part in the managed update loop itself.
#include "framework/core/DLoger.h"
#include "framework/core/DelayedActions.h"
#include "netcode/objects/NetworkBehaviour.h"

namespace game {

class BaseNetworkBehaviour : public netcode::NetworkBehaviour,
                             public DLogAccessors,
                             public DelayedActions<BaseNetworkBehaviour> {};

}  // namespace game
