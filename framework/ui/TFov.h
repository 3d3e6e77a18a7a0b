#pragma once
// Changes the field of view (degrees) of the camera on its entity.
#include "engine/render/Camera.h"
#include "framework/ui/TBase.h"

namespace game {

class TFov : public TBase {
public:
    engine::Handle<engine::Camera> cam;  // found on first use
    float from = 60.0f;
    float to = 75.0f;

    void SetTrans(float p) override;
};

}  // namespace game
