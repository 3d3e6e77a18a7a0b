#pragma once
// A turret knocked off its tank: it flies on a parabola to a landing point
// and lies there until a collecting tank takes it or KEEP_TIME has passed. A
// flight longer than LIMIT_DURATION ends in the air: the turret is gone
// before it would land far away. Not networked: every peer runs it from the
// skill projectile that knocks the turret off.
#include <cstdint>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/math/Vector3.h"
#include "framework/core/TEngineBehaviour.h"

namespace game {

class FlyOffedTurret : public TEngineBehaviour {
public:
    static constexpr float LIMIT_DURATION = 2.22f;  // seconds of flight at most
    static constexpr float KEEP_TIME = 12.0f;       // seconds from launch to removal

    // Every flying or landed knocked-off turret of the running battle, in
    // launch order; collectors walk it from the end.
    static std::vector<engine::Handle<FlyOffedTurret>>& flyOffedTurretList();
    // The entry of the current world's list with the given id; none when it
    // has gone or was never there. Collectors announce pickups by this id,
    // since each peer drops entries from its list on its own timers.
    static FlyOffedTurret* FindById(uint32_t id);

    // After the turret has been detached: fly from here to targetPosition in
    // t seconds. A flight time of 0 or less lands it there at once.
    void Init(const engine::Vector3& targetPosition, float t);
    // A collecting tank took the turret: it stays, this component goes.
    void Remove();

    void Update() override;
    void OnDestroy() override;

    // The same on every peer for the same turret: the network id of the tank
    // it was knocked off (0 when not set).
    uint32_t flyOffId = 0;

    // flight
    engine::Vector3 startVelo;
    bool start = false;
    float startTime = 0.0f;  // game seconds
    engine::Vector3 startPos;
    float duration = 0.0f;  // seconds

private:
    engine::Routine DestroyAfterKeepTime();
    engine::RoutineHandle destroyRoutine_;
};

}  // namespace game
