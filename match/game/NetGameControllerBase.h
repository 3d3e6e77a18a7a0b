#pragma once
// What every battle's game controller shares, whatever game it runs: the
// seconds left of the start countdown or of the match, which the full state
// a client first receives ends with, so a late joiner's clock shows the
// right time at once.
#include "framework/core/BaseNetworkBehaviour.h"

namespace game {

class NetGameControllerBase : public BaseNetworkBehaviour {
public:
    // Of the current world; 3 before any match.
    static float& countDown();
};

}  // namespace game
