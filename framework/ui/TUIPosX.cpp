/*
 * Rewrites x of the anchored position for each progress value.
 */
#include "framework/ui/TUIPosX.h"

namespace game {
void TUIPosX::SetTrans(float p) {
    if (!rectTransform) rectTransform = GetComponent<engine::RectTransform>();
    if (!rectTransform) return;
    // Read back first so that y, perhaps driven by another tween, is written unchanged.
    engine::Vector2 pos = rectTransform->anchoredPosition();
    pos.x = OutRangeLerp(xFrom, xTo, p);
    rectTransform->SetAnchoredPosition(pos);
}

void RegisterTUIPosXTypes() {
    TBase::RegisterType<TUIPosX>("TUIPosX").Field("xFrom", &TUIPosX::xFrom).Field("xTo", &TUIPosX::xTo);
}

}  // namespace game
