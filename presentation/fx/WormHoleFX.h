#pragma once
// The wormhole disc: it turns about its up axis and fades out over lastTime
// seconds, then hides.
#include "combat/fx/BaseFX.h"
#include "engine/render/Renderer.h"

namespace game {

class WormHoleFX : public BaseFX {
public:
    float rotateSpeed = 30.0f;  // degrees per second
    float lastTime = 1.5f;      // seconds of fade
    bool start = false;
    engine::Handle<engine::Renderer> rendererCpnt;  // the own entity's when unset

    void StartFX() override;
    void Update() override;
};

}  // namespace game
