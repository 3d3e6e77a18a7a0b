#pragma once
// Drives the blur size of the camera blur on its entity; the blur is switched
// on when played forward and off after a backward finish.
#include "engine/render/Camera.h"
#include "framework/ui/TBase.h"

namespace game {

class TBlur : public TBase {
public:
    float from = 0.0f;
    float to = 3.0f;
    engine::Handle<engine::BlurEffect> blurOpt;  // found on first use

    void Play(bool forward) override;
    void AfterTweenFinish(bool forward) override;
    void SetTrans(float p) override;

private:
    engine::BlurEffect* Blur();
};

}  // namespace game
