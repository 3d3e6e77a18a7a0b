/*
 * Interpolates the fill amount of the Image on its entity, looking the image up while none is
 * held.
 */
#include "framework/ui/TFillAmount.h"

#include "engine/math/Mathf.h"

namespace game {
void TFillAmount::SetTrans(float p) {
    if (!rect) rect = GetComponent<engine::Image>();
    if (rect) rect->SetFillAmount(engine::Mathf::Lerp(from, to, p));
}

void RegisterTFillAmountTypes() {
    TBase::RegisterType<TFillAmount>("TFillAmount").Field("from", &TFillAmount::from).Field("to", &TFillAmount::to);
}

}  // namespace game
