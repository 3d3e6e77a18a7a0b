#pragma once
// A missile under its own thrust that turns towards a target point each
// physics step and always flies along its nose. An air-bomb missile goes off
// as it passes its target; a remote-controllable one takes new target points
// from the scene's remote-control orders (RCMissileTriggerManager).
#include "combat/projectiles/BaseMissile.h"
#include "combat/projectiles/RCMissileTriggerManager.h"
#include "engine/core/Event.h"

namespace game {

class HomingMissile : public BaseMissile {
public:
    static constexpr float AIR_BOMB_EXPLO_RANGE = 2.0f;  // metres

    void InitMissile(const engine::Vector3& originP, const engine::Vector3& velo,
                     const engine::Vector3& targetP) override;
    void InFixedUpdateControl() override;
    void InUpdateControl() override {}
    void DisableAfterExplosion() override;

    // Steers towards the target; a missile that only flies straight says no.
    virtual bool IfMissileTowardsTarget() const { return true; }
    // An order from the scene's queue: taken when this missile obeys its tank.
    virtual void OnMissileControlCommand(const RemoteMissileControlCommand& cmd);
    // Whether an order of that tank retargets this missile.
    bool Obeys(const RemoteMissileControlCommand& cmd) const;

    void Awake() override;

    template <typename T>
    static engine::ComponentRegistry::Builder<T> Fields(engine::ComponentRegistry::Builder<T> b) {
        return ExplosionObject::Fields(b)
            .Field("acceleratForce", &HomingMissile::acceleratForce)
            .Field("isAirBomb", &HomingMissile::isAirBomb)
            .Field("rcControllable", &HomingMissile::rcControllable);
    }

    // template
    float acceleratForce = 4;  // forward thrust, m/s²
    bool isAirBomb = false;
    RCMissileControllerType rcControllable = RCMissileControllerType::None;

    // flight
    engine::Vector3 targetPosition;
    float targetMaxDisSqr = 0;    // the nearest it has come, squared
    bool inBombPosition = false;  // has come within AIR_BOMB_EXPLO_RANGE

private:
    engine::Subscription controlSubscription_;
};

}  // namespace game
