/*
 * Shows a trail renderer along with a pooled effect and hides it when the effect stops or
 * recycles. A first start shows the trail at once; after a stop, the used flag sends starts
 * through ResetTrail, whose coroutine reveals it later.
 */
#include "combat/fx/TrailFX.h"

#include "engine/core/Entity.h"
#include "engine/render/LineRenderer.h"

namespace game {

engine::TrailRenderer* TrailFX::Trail() {
    if (!lookedUp_) {
        lookedUp_ = true;
        trail = GetComponentInChildren<engine::TrailRenderer>(true);
    }
    return trail.get();
}

void TrailFX::Start() { Trail(); }

void TrailFX::StartFX() {
    PooledFX::StartFX();
    engine::TrailRenderer* t = Trail();
    if (!t) return;
    if (used) {
        ResetTrail();
    } else {
        t->Clear();
        t->SetEnabled(true);
    }
}

void TrailFX::ResetTrail() {
    engine::TrailRenderer* t = Trail();
    if (!t) return;
    t->Clear();
    t->SetEnabled(false);
    StartCoroutine(ShowAfterTwoSteps());
}

engine::Routine TrailFX::ShowAfterTwoSteps() {
    co_await engine::WaitForFixedUpdate{};
    co_await engine::WaitForFixedUpdate{};
    co_await engine::WaitForEndOfFrame{};
    // The handle is read again here, since the trail may have been destroyed during the waits.
    if (engine::TrailRenderer* t = trail.get()) {
        t->Clear();
        t->SetEnabled(true);
        t->Clear();
    }
}

void TrailFX::StopFX() {
    PooledFX::StopFX();
    // Recycle leaves this set, so a clone lent out again takes the delayed path.
    used = true;
    if (engine::TrailRenderer* t = Trail()) t->SetEnabled(false);
}

void TrailFX::Recycle() {
    PooledFX::Recycle();
    if (engine::TrailRenderer* t = Trail()) t->SetEnabled(false);
}

}  // namespace game
