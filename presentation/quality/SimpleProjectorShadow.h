#pragma once
// The blob shadow under a tank, shown at the lowest quality level only (the
// higher levels draw real shadows). It leaves the tank for the scene root so
// it follows the hull's yaw but not its tilt and sway, hides while the tank
// is in a bush, and removes itself once the hull is gone.
#include "engine/core/Event.h"
#include "engine/core/Transform.h"
#include "engine/render/Light.h"
#include "framework/core/TEngineBehaviour.h"

namespace game {

class HealthColor;

class SimpleProjectorShadow : public TEngineBehaviour {
public:
    static constexpr float kRaise = 0.4f;
    static constexpr float kMaxDepth = 20.0f;
    static constexpr float kClipMargin = 0.2f;

    engine::Handle<engine::Projector> projector;
    engine::Handle<engine::Transform> damperRoot;
    bool showShadow = false;
    bool notInBush = true;
    engine::Handle<HealthColor> healthColor;

    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    engine::Subscription bush_, quality_;
};

}  // namespace game
