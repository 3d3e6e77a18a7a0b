#pragma once
// A pooled trail behind a shell or missile. A trail used before, or one
// whose projectile was moved in one jump, is hidden and cleared until the
// projectile has flown on for two physics steps, so no streak joins the old
// place to the new one.
#include "combat/fx/PooledFX.h"
#include "engine/core/Routine.h"

namespace engine {
class TrailRenderer;
}

namespace game {

class TrailFX : public PooledFX {
public:
    engine::Handle<engine::TrailRenderer> trail;  // looked up on first use
    bool used = false;                            // set by every stop

    void StartFX() override;
    // Stops emission, hides the trail; it returns once it has run out.
    void StopFX() override;
    void Recycle() override;
    void ResetTrail();

    void Start() override;

private:
    engine::TrailRenderer* Trail();
    engine::Routine ShowAfterTwoSteps();
    bool lookedUp_ = false;
};

}  // namespace game
