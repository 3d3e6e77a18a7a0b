#pragma once
// The follow root of the camera rig: it glides after its target's position
// (not its rotation), horizontally at dampH and vertically at dampV per
// second, or sits on it without damping. The first target it ever gets is
// jumped to once; later targets are glided to.
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "framework/core/TEngineBehaviour.h"

namespace game {

class SmoothFollow : public TEngineBehaviour {
public:
    engine::Transform* Target() const { return target.get(); }
    void SetTarget(engine::Transform* t);
    bool UseDamp() const { return useDamp; }
    void SetUseDamp(bool damp) { useDamp = damp; }

    void LateUpdate() override;

    engine::Handle<engine::Transform> target;
    float dampH = 8.0f;  // per second
    float dampV = 3.0f;  // per second
    bool inited = false;
    bool useDamp = true;
};

}  // namespace game
