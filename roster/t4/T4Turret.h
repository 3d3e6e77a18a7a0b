#pragma once
// The T4's two-beam laser turret and the drone skill it runs on every peer:
// the launcher opens, the drone flies to the place the server worked out
// while the tank speeds up, both beams fire up at the drone's mirror for the
// beam time and reflect down onto the target area, then the drone homes and
// the launcher closes. The gun cannot fire from the launcher's opening to
// its closing.
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "framework/ui/AnimationCtrl.h"
#include "roster/common/LaserTurret.h"

namespace game {

class T4Drone;

enum class T4DroneState : int32_t {
    Idle = 0,
    AniState1 = 1,
    AniState2 = 2,
    ReflectState = 3,
    DroneFlyBack = 4,
    AniBack = 5,
};

class T4Turret : public LaserTurret {
public:
    static constexpr float SPEED_UP_MULTI = 1.3f;
    static constexpr float SPEED_NORMAL_MULTI = 1;
    static constexpr float kOpenTime = 0.33f;           // seconds of the launcher opening
    static constexpr float kTurnTime = 2.1f;            // seconds of the turn towards the drone
    static constexpr float kSettleTime = 0.2f;          // seconds between arriving and firing
    static constexpr int kSkillIgnoreSelfSegments = 2;  // up to the mirror and back down

    template <typename T>
    static engine::ComponentRegistry::Builder<T> Fields(engine::ComponentRegistry::Builder<T> b) {
        return LaserTurret::Fields(std::move(b))
            .Field("laser2", &T4Turret::laser2)
            .Field("shellOriginRoot2", &T4Turret::shellOriginRoot2)
            .Field("laserRotateRoot1", &T4Turret::laserRotateRoot1)
            .Field("laserRotateRoot2", &T4Turret::laserRotateRoot2)
            .Field("drone", &T4Turret::drone)
            .Field("reflectTrangle", &T4Turret::reflectTrangle);
    }

    float TurretHeight() const override { return 0.7f; }
    void AfterStart() override;

    // firing
    void RotateGunTowards(const engine::Vector3& targetPos) override;
    void TurretFX(const engine::Vector3& targetPos) override;
    void CheckAndLockTarget() override;

    // skill, on every peer: drone place P, heading E (Euler degrees), beam seconds
    void StartDroneSkill(const engine::Vector3& P, const engine::Vector3& E, float laserTime);

    // body changes
    void OnRemoveFromTankBody() override;
    void OnPutOnOtherTankBody() override;
    void OnDead() override;

    T4DroneState state = T4DroneState::Idle;
    engine::Handle<LaserShell> laser2;
    engine::Handle<engine::Transform> shellOriginRoot2;
    engine::Handle<engine::Transform> laserRotateRoot1, laserRotateRoot2;  // the beam mounts
    engine::Handle<T4Drone> drone;
    engine::Handle<engine::Transform> reflectTrangle;  // faces the drone while it reflects
    AnimationCtrl aniCtrl;                             // the launcher: clip "Forward" opens, "Back" closes

private:
    engine::Routine DroneSkill(engine::Vector3 P, engine::Vector3 E, float laserTime);
    void CloseBeams();
    void StopSkill();
    void SetSpeedMulti(float m);
    engine::RoutineHandle skill_;
};

}  // namespace game
