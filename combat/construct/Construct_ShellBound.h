#pragma once
// Keeps shells within a custom map: once a second, while the map is ready,
// every flying projectile that has not exploded and lies outside the map's
// box (the root's bounds, 15 units beyond the map on every side) explodes.
// It stands on the map root's entity.
#include <vector>

#include "engine/core/Object.h"
#include "framework/core/TEngineBehaviour.h"

namespace game {

class ConstructRoot;
class FlyerExplosionObject;

class Construct_ShellBound : public TEngineBehaviour {
public:
    static constexpr float INTERVAL = 1.0f;  // seconds between two walks

    engine::Handle<ConstructRoot> root;
    float t = 0;
    std::vector<engine::Handle<FlyerExplosionObject>> list;  // the walk's projectiles

    void Start() override;
    void Update() override;
};

}  // namespace game
