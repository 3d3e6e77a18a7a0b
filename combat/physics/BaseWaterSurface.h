#pragma once
// The water of a map: a trigger volume whose surface lies YOffset above its
// entity. Every physics body that enters it gets a FloatObject (added when
// missing) and floats; the surface keeps the list of bodies inside and lets
// go of the buoyancy of one whose colliders are all gone or disabled.
// GrowingWaterSurface moves its bodies' water height with its own, for a
// water level that rises or falls.
#include <vector>

#include "engine/core/Object.h"
#include "framework/core/TEngineBehaviour.h"

namespace game {

class FloatObject;

class BaseWaterSurface : public TEngineBehaviour {
public:
    float YOffset = 0;  // the level editor's water uses 1.5
    std::vector<engine::Handle<FloatObject>> floatObjects;

    float WaterY() const;

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    void FixedUpdate() override;

private:
    // The float object of the collider's body, set up for this surface; none
    // for a collider without a rigid body.
    FloatObject* FloatObjectOf(engine::Collider& collider);
};

class GrowingWaterSurface : public BaseWaterSurface {
public:
    bool updateWaterY = false;

    void Update() override;
};

}  // namespace game
