#include "combat/fx/PooledFX.h"

#include "combat/projectiles/IFXTrans.h"
#include "engine/core/Entity.h"
#include "engine/core/Transform.h"

namespace game {

void PooledFX::PlayPooledFX(bool autoRecycle, engine::Behaviour* holder) {
    ifAutoRecycle = autoRecycle;
    follow_ = nullptr;
    if (holder) {
        auto* anchor = dynamic_cast<IFXTrans*>(holder);
        engine::Transform* t = anchor ? anchor->FXTrans() : nullptr;
        follow_ = t ? t : &holder->transform();
        FollowHolder();
    }
    StartFX();
}

void PooledFX::StopFX() {
    follow_ = nullptr;
    ifAutoRecycle = false;
    entity().SetActive(false);
}

void PooledFX::FollowHolder() {
    if (!follow_) return;
    transform().SetPosition(follow_->position());
    transform().SetRotation(follow_->rotation());
}

void PooledFX::Update() {
    if (ifAutoRecycle && !IsPlaying()) StopFX();
}

void PooledFX::LateUpdate() { FollowHolder(); }

}  // namespace game
