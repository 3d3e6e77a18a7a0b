#pragma once
// A pooled trail behind a projectile. Its reset clears the streak and hides
// it for a moment, so a projectile moved in one jump draws no line between
// the two places.
#include "combat/fx/PooledFX.h"

namespace game {

class TrailFX : public PooledFX {
public:
    static constexpr float kResetHideSeconds = 0.05f;

    void ResetTrail();
    // Stops the effect, hides and clears the trail, gives it back.
    void StopFX() override;

    void Update() override;

private:
    void SetTrailsEmitting(bool emitting, bool clear);
    float hiddenFor_ = 0;
};

}  // namespace game
