#pragma once
// The tiger tank's quantum high-explosive shell: its extra damage falls with
// its flight time, double damage in the first third of a second, half damage
// after two thirds (with the damage record's usual extraPerMultiply of 1).
#include <cstdint>
#include <string>

#include "combat/projectiles/BaseTankShell.h"

namespace game {

class QuantumHEShell : public BaseTankShell {
public:
    // The extra damage in percent after t seconds of flight.
    static int32_t ExtraPerDamageAt(float t);

    void InitTankShell(const engine::Vector3& pos, const engine::Vector3& velo) override;
    std::string LuanchSoundPath() const override;
    void ApplyTriggerExplosion() override;

    float startTime = 0;  // game seconds since the scene loaded, at launch
};

}  // namespace game
