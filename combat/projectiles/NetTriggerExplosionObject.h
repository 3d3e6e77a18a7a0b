#pragma once
// A map explosive that other explosions set off: an area blast that reaches
// it with a clear line of sight to its centre makes it explode too (on the
// server), so explosives placed together go off in a chain, each once.
#include <vector>

#include "combat/projectiles/ExplosionObject.h"
#include "engine/math/Vector3.h"

namespace game {

class NetTriggerExplosionObject : public ExplosionObject {
public:
    // the enabled explosives of the current world
    static const std::vector<engine::Handle<NetTriggerExplosionObject>>& AllObjects();
    // The point a blast must see: its collider's centre, else a little above it.
    engine::Vector3 Center() const;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace game
