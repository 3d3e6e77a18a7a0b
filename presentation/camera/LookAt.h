#pragma once
// Keeps its transform turned toward a target, every late frame.
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "framework/core/TEngineBehaviour.h"

namespace game {

class LookAt : public TEngineBehaviour {
public:
    engine::Handle<engine::Transform> target;
    void LateUpdate() override {
        if (engine::Transform* t = target.get()) transform().LookAt(*t);
    }
};

// Makes the main camera render a depth texture whenever it is enabled (it is
// not switched back).
class CameraDepthTexSetter : public TEngineBehaviour {
public:
    void OnEnable() override;
};

}  // namespace game
