#pragma once
// The Armada tank's rotating parts: they wind up while the tank drives and
// wind down to a slow idle turn when it stands, and stop when it dies. Only
// a look; battle scenes only.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace game {

class BaseTankBody;

class ArmadaRotateAxis : public engine::Behaviour {
public:
    void OnEnable() override;
    void Start() override;
    void FixedUpdate() override;
    void Update() override;
    void OnDestroy() override;

    std::vector<engine::Handle<engine::Transform>> axises;
    engine::Handle<BaseTankBody> tankBody;
    bool moved = false;
    float minSpeed = 1;
    float tankSpeed = 3.5f;
    float upDeltaSpeed = 0.5f;
    float downDeltaSpeed = 0.1f;
    float speed = 1;
    float multiply = 140;  // degrees per unit of speed per second
    bool dead = false;

private:
    engine::Subscription onMove_, onSpeed_, onDead_;
};

}  // namespace game
