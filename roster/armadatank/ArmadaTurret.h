#pragma once
// The Armada tank's turret: a gunless platform that carries up to
// MAX_TURRET_COUNT collected turrets and fires them in turn, with the three
// side guns of the tank's second skill, which fire the selected shell out of
// the left flank.
#include <cstddef>

#include "roster/armadatank/CollectorTurret.h"

namespace game {

class ArmadaTurret : public CollectorTurret {
public:
    static constexpr size_t MAX_TURRET_COUNT = 4;

    template <typename T>
    static engine::ComponentRegistry::Builder<T> Fields(engine::ComponentRegistry::Builder<T> b) {
        return CollectorTurret::Fields(std::move(b));
    }

    ArmadaTurret() : CollectorTurret(MAX_TURRET_COUNT) {}

    bool AddTurret(FlyOffedTurret& flying) override { return collected.Add(*this, flying, true); }

    // the second skill's sequence
    void FireArmadaGuns() { ScheduleSideGuns(); }
    void Gun1Fire() override { FireGun(gun1Origin.get(), gun1FX.get()); }
    void Gun2Fire() override { FireGun(gun2Origin.get(), gun2FX.get()); }
    void Gun3Fire() override { FireGun(gun3Origin.get(), gun3FX.get()); }

private:
    void FireGun(engine::Transform* muzzle, BaseFX* fx);
};

}  // namespace game
