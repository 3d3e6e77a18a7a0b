/*
 * Reads and writes a cell's anchored y, leaving x alone. The RectTransform is cached once found;
 * without one, Y gives 0 and SetY does nothing.
 */
#include "framework/ui/TCircularCell.h"

namespace game {

engine::RectTransform* TCircularCell::Rect() {
    if (!r) r = GetComponent<engine::RectTransform>();
    return r.get();
}

float TCircularCell::Y() {
    engine::RectTransform* rect = Rect();
    return rect ? rect->anchoredPosition().y : 0.0f;
}

void TCircularCell::SetY(float y) {
    engine::RectTransform* rect = Rect();
    if (!rect) return;
    engine::Vector2 p = rect->anchoredPosition();
    p.y = y;
    rect->SetAnchoredPosition(p);
}

}  // namespace game
