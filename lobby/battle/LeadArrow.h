#pragma once
// The tutorial's ground arrow: it lies on the ground two units in front of
// the player's tank, on the way to the current teaching step, and points
// at it, so the player knows where to drive next. It follows the tank's
// visual suspension body (the damper body), which it finds below the local
// camp object once that exists.
#include "engine/core/Object.h"
#include "engine/math/Vector3.h"
#include "engine/render/Animation.h"
#include "framework/core/TEngineBehaviour.h"

namespace game {

class DamperBody;

class LeadArrow : public TEngineBehaviour {
public:
    static constexpr float kLift = 0.3f;        // of the base point above the tank body
    static constexpr float kLead = 2.0f;        // units from the tank body toward the step
    static constexpr float kCastHeight = 2.0f;  // the ground cast starts this far above the base point
    static constexpr float kGroundGap = 0.1f;   // above the ground when the base point lies below it
    static inline const engine::Vector3 kCastHalfExtents{0.3f, 0.1f, 0.3f};

    // template data
    engine::Handle<engine::Animation> animation;  // restarted whenever it stops; none: no animation

    void LateUpdate() override;

    // Where the arrow lies for a tank body at `body` and a step at `step`,
    // facing along the returned direction; the ground is cast for below the
    // base point. Nothing happens when the step is straight above or below.
    void Place(const engine::Vector3& body, const engine::Vector3& step);

private:
    engine::Handle<DamperBody> damperBody_;
};

}  // namespace game
