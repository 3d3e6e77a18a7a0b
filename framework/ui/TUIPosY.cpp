/*
 * Rewrites y of the anchored position for each progress value.
 */
#include "framework/ui/TUIPosY.h"

namespace game {
void TUIPosY::SetTrans(float p) {
    if (!rectTransform) rectTransform = GetComponent<engine::RectTransform>();
    if (!rectTransform) return;
    // Read back first so that x, perhaps driven by another tween, is written unchanged.
    engine::Vector2 pos = rectTransform->anchoredPosition();
    pos.y = OutRangeLerp(yFrom, yTo, p);
    rectTransform->SetAnchoredPosition(pos);
}

void RegisterTUIPosYTypes() {
    TBase::RegisterType<TUIPosY>("TUIPosY").Field("yFrom", &TUIPosY::yFrom).Field("yTo", &TUIPosY::yTo);
}

}  // namespace game
