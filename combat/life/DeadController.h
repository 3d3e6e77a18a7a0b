#pragma once
// What a dead tank does on every peer: it stops (body, turret and every tank
// and turret controller switched off), plays its death effect when killed by
// damage, waits for the effect, then sinks into the ground and disappears.
// A drowned or fallen tank sinks at once. Stand-alone levels mark dead
// enemies to be destroyed after sinking instead of kept for a revive.
// Not networked: it follows the death announcement every peer makes.
#include "combat/life/DeadType.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "framework/core/TEngineBehaviour.h"

namespace game {

class BaseTankBody;
class PooledFX;

class DeadController : public TEngineBehaviour {
public:
    static constexpr float deadFXLength = 4.0f;   // seconds from a damage death to sinking
    static constexpr float kSinkSpeed = 1.0f;     // units per second
    static constexpr float kSinkDuration = 1.2f;  // seconds of sinking

    void OnDeadCalled(DeadType deadType);

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    engine::Handle<PooledFX> deadFX;  // fetched once from the effect pools
    engine::Handle<BaseTankBody> baseTankBody;
    bool startDeadSink = false;
    float startTime = 0.0f;  // game seconds
    bool MarkAsDestroyOnDead = false;

private:
    void PlayDeadFX();
    engine::Routine SinkAfter(float delay);
    void StartSink();

    bool bodyLooked_ = false;
    bool deadFXMissingLogged_ = false;
    engine::Subscription deadSub_;
};

}  // namespace game
