#include "combat/fx/TrailFX.h"

#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/render/LineRenderer.h"

namespace game {

void TrailFX::SetTrailsEmitting(bool emitting, bool clear) {
    for (auto* trail : GetComponentsInChildren<engine::TrailRenderer>(true)) {
        if (clear) trail->Clear();
        trail->emitting = emitting;
    }
}

void TrailFX::ResetTrail() {
    FollowHolder();
    SetTrailsEmitting(false, true);
    hiddenFor_ = kResetHideSeconds;
}

void TrailFX::StopFX() {
    SetTrailsEmitting(true, true);
    hiddenFor_ = 0;
    PooledFX::StopFX();
}

void TrailFX::Update() {
    if (hiddenFor_ > 0) {
        hiddenFor_ -= static_cast<float>(entity().world().time().deltaTime);
        if (hiddenFor_ <= 0) SetTrailsEmitting(true, false);
    }
    PooledFX::Update();
}

}  // namespace game
