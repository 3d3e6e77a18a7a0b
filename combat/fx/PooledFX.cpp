/*
 * Ties an effect to a holder and decides in each late update what becomes of it. PlayPooledFX
 * records the holder and starts the effect; LateUpdate then recycles it, moves it along or notices
 * that the holder is gone. Recycle wipes the holder state for the next use.
 */
#include "combat/fx/PooledFX.h"

#include "combat/projectiles/IFXTrans.h"
#include "engine/core/Entity.h"
#include "engine/core/Transform.h"

namespace game {

IFXTrans* PooledFX::fxRoot() const { return dynamic_cast<IFXTrans*>(fxHolder.get()); }

void PooledFX::PlayPooledFX(bool ifAutoRecycle, engine::Component* holder) {
    autoRecycle = ifAutoRecycle;
    if (holder) {
        fxHolder = holder;
        holderSetted = true;
        // Placed before the start, so nothing plays at the spot of the last use.
        SetFXPos();
    }
    StartFX();
}

void PooledFX::SetFXPos() {
    engine::Component* holder = fxHolder.get();
    if (!holder) return;
    IFXTrans* root = fxRoot();
    engine::Transform* anchor = root ? root->FXTrans() : nullptr;
    if (!anchor) anchor = &holder->transform();
    transform().SetPosition(anchor->position());
    transform().SetRotation(anchor->rotation());
}

void PooledFX::StopFX() {
    BaseFX::StopFX();
    autoRecycle = true;
}

void PooledFX::Recycle() {
    if (auto* audio = Audio()) audio->Stop();
    if (auto* particles = Particles()) {
        particles->Stop(true, engine::ParticleSystemStopBehavior::StopEmittingAndClear);
        particles->Clear(true);
    }
    if (auto* anim = Anim()) anim->Stop();
    entity().SetActive(false);
    holderSetted = false;
    fxHolder = nullptr;
    autoRecycle = false;
}

void PooledFX::LateUpdate() {
    if (autoRecycle && !IsPlaying()) {
        Recycle();
    } else if (fxHolder) {
        SetFXPos();
    } else if (holderSetted) {
        // A holder was given but its handle now reads null. An effect played without one has
        // holderSetted false and plays on.
        holderSetted = false;
        Recycle();
    }
}

}  // namespace game
