#pragma once
// An anti-tank mine of the map: it blows up when the server sees something
// drive over it; the clients learn of it by the explosion message.
#include "combat/projectiles/ExplosionObject.h"

namespace game {

class NetAntiTankMain : public ExplosionObject {
public:
    bool OnlyTriggerOnServer() const override { return true; }
    std::string ExplosionFXPath() const override;
};

}  // namespace game
