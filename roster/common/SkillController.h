#pragma once
// The base of every per-tank skill controller (shields, fire and fly
// systems, missile and bomb controllers): it finds its tank once and stops
// its routines when the tank dies. Controllers extend OnDead with their own
// teardown.
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace game {

class NetTankBody;

class SkillController : public engine::Behaviour {
public:
    // The cached tankBody, else the first networked tank among the parents, cached.
    NetTankBody* TankBody();
    // The "OnDead" message of the tank's life object.
    virtual void OnDead();

    engine::Handle<NetTankBody> tankBody;
};

}  // namespace game
