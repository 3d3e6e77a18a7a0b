/*
 * Interpolates blurSize of the BlurEffect on its entity and ties the effect's enabled state to the
 * direction of play. Both overrides run the base first and then test a handle to themselves,
 * because finish listeners called in there may destroy the tween.
 */
#include "framework/ui/TBlur.h"

#include "engine/math/Mathf.h"

namespace game {
engine::BlurEffect* TBlur::Blur() {
    if (!blurOpt) blurOpt = GetComponent<engine::BlurEffect>();
    return blurOpt.get();
}

void TBlur::Play(bool forward) {
    const engine::Handle<TBlur> self(this);
    TBase::Play(forward);
    if (!self) return;
    if (forward) {
        if (auto* blur = Blur()) blur->SetEnabled(true);
    }
}

void TBlur::AfterTweenFinish(bool forward) {
    const engine::Handle<TBlur> self(this);
    TBase::AfterTweenFinish(forward);
    if (!self) return;
    if (!forward) {
        if (auto* blur = Blur()) blur->SetEnabled(false);
    }
}

void TBlur::SetTrans(float p) {
    if (auto* blur = Blur()) blur->blurSize = engine::Mathf::Lerp(from, to, p);
}

void RegisterTBlurTypes() { TBase::RegisterType<TBlur>("TBlur").Field("from", &TBlur::from).Field("to", &TBlur::to); }

}  // namespace game
