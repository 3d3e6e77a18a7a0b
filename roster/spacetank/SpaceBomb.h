#pragma once
// The space tank's time bomb: laid where the tank stood, its model spins
// ever slower and it goes off at the first frame after its fuse has burnt.
#include "combat/projectiles/BaseBomb.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace game {

class SpaceBomb : public BaseBomb {
public:
    static constexpr float kSpinRate = 1000;  // degrees per second at the fuse's start

    void InitBomb(const engine::Vector3& pos, engine::Entity* damSource) override;
    void MUpdate() override;

    // template data
    float explosionTime = 3;  // seconds
    engine::Handle<engine::Transform> model;

    // state
    bool start = false;
    float alreadyUsedTime = 0;  // seconds since it was laid
};

}  // namespace game
