#pragma once
// The T50's turret: a gunless platform fixed to the hull that carries up to
// MAX_TURRET_COUNT collected turrets and fires them in turn, and the hull's
// side guns of the skill: on the left an armour-piercing gun, a mortar and
// a gun of the selected shell; on the right a rail gun firing a guillotine
// shell.
#include <cstddef>

#include "roster/armadatank/CollectorTurret.h"

namespace game {

class T50Turret : public CollectorTurret {
public:
    static constexpr size_t MAX_TURRET_COUNT = 2;
    static constexpr float kRailGunAt = 4.0f / 3;  // seconds
    static constexpr float kRailSoundCues[] = {0.0f, 8.0f / 3};
    static constexpr float kRailSpeed = 20;              // m/s out of the right flank
    static constexpr float kMortarLift = 0.707f * 0.8f;  // of the mortar speed, along left + up

    template <typename T>
    static engine::ComponentRegistry::Builder<T> Fields(engine::ComponentRegistry::Builder<T> b) {
        return CollectorTurret::Fields(std::move(b))
            .Field("railGunOrigion", &T50Turret::railGunOrigion)
            .Field("railGunFX", &T50Turret::railGunFX);
    }

    T50Turret() : CollectorTurret(MAX_TURRET_COUNT) {}

    bool AddTurret(FlyOffedTurret& flying) override { return collected.Add(*this, flying, false); }

    // the skill's two sequences
    void OpenArmadaGuns() { ScheduleSideGuns(); }
    void OpenRailGun();
    void Gun1Fire() override;
    void Gun2Fire() override;
    void Gun3Fire() override;
    void RailGunFire();

    engine::Handle<engine::Transform> railGunOrigion;
    engine::Handle<BaseFX> railGunFX;
};

}  // namespace game
