#pragma once
// The T3's laser turret: two beams that fire together, and the reflect
// pillar its skill sends out. While the pillar is out, a shot aimed within
// 2.5 of the pillar's point slows the tank almost to a stop, so that the
// player can hold the reflected beam steady; the speed comes back when the
// pillar starts home.
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/math/Vector3.h"
#include "roster/common/LaserTurret.h"

namespace game {

class T3ReflectPillarCtrl;

class T3Turret : public LaserTurret {
public:
    static constexpr float kSlowDownRange = 2.5f;  // metres from the pillar's point

    template <typename T>
    static engine::ComponentRegistry::Builder<T> Fields(engine::ComponentRegistry::Builder<T> b) {
        return LaserTurret::Fields(std::move(b))
            .Field("laser2", &T3Turret::laser2)
            .Field("shellOriginRoot2", &T3Turret::shellOriginRoot2)
            .Field("reflectPillarCtrl", &T3Turret::reflectPillarCtrl)
            .Field("slowDownSpeed", &T3Turret::slowDownSpeed);
    }

    float TurretHeight() const override { return 0.7f; }
    void AfterStart() override;
    void OnDestroy() override;

    // firing: both beams, and the slow-down while aiming at the pillar
    bool RequestFireAt(const engine::Vector3& targetPos) override;
    void TurretFX(const engine::Vector3& targetPos) override;
    void CheckAndLockTarget() override;

    // skill, on every peer
    void OpenReflectPillarSystem(const engine::Vector3& targetPos);
    // Gives back the base speed the slow-down took, once.
    void SetBackSpeed();

    void OnDead() override;

    T3ReflectPillarCtrl* Pillar();

    engine::Handle<LaserShell> laser2;
    engine::Handle<engine::Transform> shellOriginRoot2;
    engine::Handle<T3ReflectPillarCtrl> reflectPillarCtrl;  // on the turret's entity
    float slowDownSpeed = 0.3f;                             // the base speed while aiming at the pillar
    float originSpeed = 0;                                  // the base speed saved by the slow-down
    bool speedDownSetted = false;

private:
    engine::Subscription laser2Sub_;
};

}  // namespace game
