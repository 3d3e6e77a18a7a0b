#pragma once
// A barrel of the map: it blows up when the server sees it hit or caught in
// a blast, with the missile's explosion effect, and may set off its
// neighbours in turn.
#include "combat/projectiles/NetTriggerExplosionObject.h"

namespace game {

class NetExplosionBarrel : public NetTriggerExplosionObject {
public:
    bool OnlyTriggerOnServer() const override { return true; }
    std::string ExplosionFXPath() const override;
};

}  // namespace game
