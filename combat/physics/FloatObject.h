#pragma once
// The buoyancy of a body in water. It tells the components of its entity
// when the body enters or leaves the water ("OnGetInWater",
// "OnGetOutWater") and when the submerged share rises to
// totallyInWaterPercent or falls below it again ("OnTotallyInWater",
// "OnFloatOutWater"). For now the share is set from outside; the water
// surface's float forces come with the water rendering.
#include "combat/projectiles/IReuse.h"
#include "framework/core/TEngineBehaviour.h"

namespace game {

class FloatObject : public TEngineBehaviour, public IReuse {
public:
    static constexpr float totallyInWaterPercent = 0.99f;

    // The submerged fraction, 0 to 1.
    float InWaterPercent() const { return inWaterPercent; }
    // Stores p (clamped to 0..1) and sends the messages of the thresholds it crosses.
    void SetInWaterPercent(float p);
    // A pooled projectile switched off: dry again for its next flight,
    // without announcing it.
    void SetReuse() override { inWaterPercent = 0; }

    float waterY = 0;  // height of the water surface

private:
    float inWaterPercent = 0;
};

}  // namespace game
