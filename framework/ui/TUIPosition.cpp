/*
 * Sets both axes of the anchored position for each progress value, and does nothing while the
 * entity has no RectTransform.
 */
#include "framework/ui/TUIPosition.h"

namespace game {
void TUIPosition::SetTrans(float p) {
    if (!rectTransform) rectTransform = GetComponent<engine::RectTransform>();
    if (rectTransform) rectTransform->SetAnchoredPosition(engine::Vector2::Lerp(from, to, p));
}

void RegisterTUIPositionTypes() {
    TBase::RegisterType<TUIPosition>("TUIPosition").Field("from", &TUIPosition::from).Field("to", &TUIPosition::to);
}

}  // namespace game
